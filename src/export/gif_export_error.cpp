/*
 * Maps each GIF export failure to its fixed message, and builds an exception that carries that
 * message and the error value.
 */
#include "export/gif_export_error.h"

namespace kestrova {

QString gifExportErrorMessage(GIFExportError error) {
    switch (error) {
    case GIFExportError::failedToCreateDestination:
        return QStringLiteral("Failed to create GIF destination");
    case GIFExportError::failedToFinalize:
        return QStringLiteral("Failed to finalize GIF");
    case GIFExportError::noFramesRendered:
        return QStringLiteral("No frames were rendered for GIF");
    }
    // Reached only for a value outside the three enumerators, which then gets an empty message.
    return {};
}

GIFExportException::GIFExportException(GIFExportError error)
    : std::runtime_error(gifExportErrorMessage(error).toStdString()), error_(error) {}

}  // namespace kestrova
