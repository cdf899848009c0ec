/*
 * Maps each DeviceError to a user-facing message. DeviceException carries both the code and that
 * message, which becomes its what() text.
 */
#include "capture/device_error.h"

namespace kestrova {

QString deviceErrorMessage(DeviceError error) {
    switch (error) {
    case DeviceError::cannotAddInput: return QStringLiteral("Cannot add camera input to capture session");
    case DeviceError::cannotAddOutput: return QStringLiteral("Cannot add camera output to capture session");
    case DeviceError::deviceNotFound: return QStringLiteral("Device not found");
    case DeviceError::cameraPermissionDenied:
        return QStringLiteral("Camera access is refused: a video device (/dev/video*) does not open for you. Add "
                              "yourself to its group (usually \u201Cvideo\u201D), then log out and back in.");
    case DeviceError::microphonePermissionDenied:
        return QStringLiteral("Microphone access is refused: the audio server does not accept Kestrova\u2019s "
                              "connection. Make sure PulseAudio or PipeWire runs as your user and lets local "
                              "programs connect.");
    }
    // Reached only for a value outside the enumerators, such as one produced by a cast, and gives
    // an empty message.
    return {};
}

// The message is converted to std::string for runtime_error, and error() still returns the
// original code.
DeviceException::DeviceException(DeviceError error)
    : std::runtime_error(deviceErrorMessage(error).toStdString()), error_(error) {}

}  // namespace kestrova
