/*
 * Maps each CameraError to a user-facing message and builds an exception whose what() text is that
 * message.
 */
#include "platform/camera/camera_error.h"

namespace kestrova::platform {

QString cameraErrorMessage(CameraError error) {
    switch (error) {
    case CameraError::deviceUnavailable: return QStringLiteral("The camera could not be opened.");
    }
    return {};
}

CameraException::CameraException(CameraError error)
    : std::runtime_error(cameraErrorMessage(error).toStdString()), error_(error) {}

}  // namespace kestrova::platform
