#include "capture/device_error.h"

namespace kestrova {

QString deviceErrorMessage(DeviceError error) {
    switch (error) {
    case DeviceError::cannotAddInput: return QStringLiteral("Cannot add camera input to capture session");
    case DeviceError::cannotAddOutput: return QStringLiteral("Cannot add camera output to capture session");
    case DeviceError::deviceNotFound: return QStringLiteral("Device not found");
    case DeviceError::cameraPermissionDenied:
        return QStringLiteral("Camera access is disabled for Kestrova. Enable it in Settings > Privacy & "
                              "Security > Camera.");
    case DeviceError::microphonePermissionDenied:
        return QStringLiteral("Microphone access is disabled for Kestrova. Enable it in Settings > "
                              "Privacy & Security > Microphone.");
    }
    return {};
}

DeviceException::DeviceException(DeviceError error)
    : std::runtime_error(deviceErrorMessage(error).toStdString()), error_(error) {}

}  // namespace kestrova
