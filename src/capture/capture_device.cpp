/*
 * Gives device types their diagnostic names and sorts device lists by name.
 */
#include "capture/capture_device.h"

#include <algorithm>

namespace kestrova {

QString captureDeviceTypeText(CaptureDeviceType type) {
    switch (type) {
    case CaptureDeviceType::builtInMicrophone: return QStringLiteral("BuiltInMicrophone");
    case CaptureDeviceType::builtInWideAngleCamera: return QStringLiteral("BuiltInWideAngleCamera");
    case CaptureDeviceType::externalUnknown: return QStringLiteral("External");
    }
    // Reached only for a value outside the enumerators; it yields an empty string.
    return {};
}

void sortByLocalizedName(std::vector<CaptureDevice>& devices) {
    // stable_sort keeps devices with equal names in their discovery order. The comparison is
    // case-sensitive, so "Zoom" sorts before "camera".
    std::stable_sort(devices.begin(), devices.end(), [](const CaptureDevice& a, const CaptureDevice& b) {
        return QString::compare(a.localizedName, b.localizedName, Qt::CaseSensitive) < 0;
    });
}

}  // namespace kestrova
