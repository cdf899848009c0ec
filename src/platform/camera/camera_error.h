#pragma once

#include <QString>

#include <stdexcept>

namespace kestrova::platform {

enum class CameraError {
    deviceUnavailable,  // the node is gone, busy or refuses us
};

QString cameraErrorMessage(CameraError error);

class CameraException : public std::runtime_error {
public:
    explicit CameraException(CameraError error);
    CameraError error() const { return error_; }

private:
    CameraError error_;
};

}  // namespace kestrova::platform
