#pragma once

#include "platform/camera/camera_info.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova::platform {

// What sysfs tells about the USB device behind a video4linux node.
struct UsbDeviceAttributes {
    QString vendorId;      // "046d"
    QString productId;     // "082d"
    QString manufacturer;  // may be empty
    QString product;       // may be empty
    bool removable = true; // false only when the port is reported "fixed"
};

// Walks up from `classNode` (e.g. /sys/class/video4linux/video0) to the USB
// device that owns it; nothing when the node is not on USB.
std::optional<UsbDeviceAttributes> readUsbDeviceAttributes(const std::filesystem::path& classNode);

// Every V4L2 node under `deviceFolder` that can stream video capture, in node
// order. Nodes that cannot be opened or are not capture devices (metadata
// nodes, encoders) are left out; no camera gives an empty list.
std::vector<CameraInfo> enumerateCameras(const std::filesystem::path& deviceFolder = "/dev",
                                         const std::filesystem::path& sysfsClassFolder = "/sys/class/video4linux");

// True when a file name in /dev names a video4linux node ("video0", "video12").
bool isVideoNodeName(const std::string& fileName);

}  // namespace kestrova::platform
