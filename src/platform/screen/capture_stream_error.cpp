/*
 * Maps each CaptureStreamError to a fixed English message, and builds CaptureStreamException
 * holding the error code together with that message stored as a std::string.
 */
#include "platform/screen/capture_stream_error.h"

namespace kestrova::platform {

QString captureStreamErrorMessage(CaptureStreamError error) {
    switch (error) {
    case CaptureStreamError::displayUnavailable: return QStringLiteral("The X display could not be opened");
    case CaptureStreamError::extensionMissing:
        return QStringLiteral("The X server does not offer shared-memory, XFixes or Composite capture");
    case CaptureStreamError::sourceUnavailable: return QStringLiteral("The display or window to capture does not exist");
    case CaptureStreamError::invalidConfiguration: return QStringLiteral("The capture size or frame rate is not valid");
    case CaptureStreamError::windowClosed: return QStringLiteral("The captured window was closed");
    case CaptureStreamError::connectionLost: return QStringLiteral("The connection to the X server was lost");
    }
    // Reached only when the value matches no enumerator, such as one cast from an integer; the
    // message is then empty.
    return {};
}

// The message text is converted to std::string once, here at construction.
CaptureStreamException::CaptureStreamException(CaptureStreamError error)
    : error_(error), message_(captureStreamErrorMessage(error).toStdString()) {}

}  // namespace kestrova::platform
