#pragma once

#include <QString>

#include <stdexcept>

namespace kestrova {

// Failures of the camera, microphone and iOS-device sessions. The first two
// messages name the camera for every session.
enum class DeviceError {
    cannotAddInput,
    cannotAddOutput,
    deviceNotFound,
    cameraPermissionDenied,
    microphonePermissionDenied,
};

QString deviceErrorMessage(DeviceError error);

class DeviceException : public std::runtime_error {
public:
    explicit DeviceException(DeviceError error);
    DeviceError error() const { return error_; }

private:
    DeviceError error_;
};

}  // namespace kestrova
