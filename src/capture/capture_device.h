#pragma once

#include <QString>

#include <vector>

namespace kestrova {

// What kind of device discovery found. Built-in devices are part of the
// computer; everything plugged in (USB, Bluetooth) is external.
enum class CaptureDeviceType { builtInMicrophone, builtInWideAngleCamera, externalUnknown };

// The media a device delivers: cameras video, microphones audio, and devices
// that carry both in one stream (a phone's screen with its sound) muxed.
enum class CaptureMediaType { audio, video, muxed };

// One capture device other than a display. Two records are the same device
// when their uniqueId is equal.
struct CaptureDevice {
    QString uniqueId;
    QString localizedName;
    QString manufacturer;
    QString modelId;
    CaptureDeviceType deviceType = CaptureDeviceType::externalUnknown;
    CaptureMediaType mediaType = CaptureMediaType::video;
    int activeWidth = 0;   // size of the active video format; 0 for audio devices
    int activeHeight = 0;
    QString locator;       // where the provider opens it: a V4L2 node or an audio source name

    bool isSameDevice(const CaptureDevice& other) const { return uniqueId == other.uniqueId; }
};

// The device type as diagnostics print it.
QString captureDeviceTypeText(CaptureDeviceType type);

// Sorted ascending by localizedName with plain, case-sensitive ordering.
void sortByLocalizedName(std::vector<CaptureDevice>& devices);

}  // namespace kestrova
