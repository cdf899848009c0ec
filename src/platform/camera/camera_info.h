#pragma once

#include <QString>

#include <filesystem>

namespace kestrova::platform {

// How a camera is attached: cameras on a removable USB port are external,
// everything else (fixed USB ports of laptops, platform cameras) is built in.
enum class CameraConnection { builtIn, usb };

// One V4L2 video-capture node as discovery found it.
struct CameraInfo {
    std::filesystem::path devicePath;  // "/dev/video0"
    QString uniqueId;                  // stable across re-enumeration: "v4l2:" + bus info
    QString name;                      // the driver's card name, else the USB product name
    QString manufacturer;              // USB "manufacturer", empty when unknown
    QString modelId;                   // "VVVV:PPPP" USB vendor:product, else the driver name
    int width = 0;                     // current capture size
    int height = 0;
    CameraConnection connection = CameraConnection::builtIn;
};

}  // namespace kestrova::platform
