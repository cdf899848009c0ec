#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kestrova::platform {

// Why a screen capture stream could not start or stopped on its own.
enum class CaptureStreamError {
    displayUnavailable,   // no X display could be opened
    extensionMissing,     // the X server lacks MIT-SHM, XFixes or Composite
    sourceUnavailable,    // the display or window to capture does not exist
    invalidConfiguration, // a frame size or rate that cannot be produced
    windowClosed,         // the captured window went away while capturing
    connectionLost,       // the X server closed the connection
};

QString captureStreamErrorMessage(CaptureStreamError error);

class CaptureStreamException : public std::exception {
public:
    explicit CaptureStreamException(CaptureStreamError error);
    CaptureStreamError error() const { return error_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    CaptureStreamError error_;
    std::string message_;
};

}  // namespace kestrova::platform
