#pragma once

#include <QString>

#include <stdexcept>

namespace kestrova {

// Failures of a GIF export, each with its fixed English message.
enum class GIFExportError {
    failedToCreateDestination,
    failedToFinalize,
    noFramesRendered,
};

QString gifExportErrorMessage(GIFExportError error);

class GIFExportException : public std::runtime_error {
public:
    explicit GIFExportException(GIFExportError error);
    GIFExportError error() const { return error_; }

private:
    GIFExportError error_;
};

}  // namespace kestrova
