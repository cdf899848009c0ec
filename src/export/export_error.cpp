#include "export/export_error.h"

namespace kestrova {

QString exportErrorMessage(ExportError error) {
    switch (error) {
    case ExportError::failedToCreateSession:
        return QStringLiteral("Failed to create export session");
    case ExportError::noVideoTrack:
        return QStringLiteral("No video track found");
    case ExportError::nothingToExport:
        return QStringLiteral("Nothing to export");
    case ExportError::cannotAddReaderOutput:
        return QStringLiteral("Cannot add reader output");
    case ExportError::cannotAddWriterInput:
        return QStringLiteral("Cannot add writer input");
    case ExportError::failedToStartReading:
        return QStringLiteral("Failed to start reading");
    case ExportError::failedToStartWriting:
        return QStringLiteral("Failed to start writing");
    case ExportError::writingFailed:
        return QStringLiteral("Writing failed");
    case ExportError::invalidBackgroundSound:
        return QStringLiteral("Background sound could not be read");
    case ExportError::destinationIsInput:
        return QStringLiteral("The export cannot replace a file it is made from. Choose another name or folder.");
    case ExportError::noFramesRendered:
        return QStringLiteral("No frame of the video could be rendered");
    case ExportError::cancelled:
        return QStringLiteral("The export was cancelled");
    }
    return {};
}

ExportException::ExportException(ExportError error)
    : std::runtime_error(exportErrorMessage(error).toStdString()), error_(error) {}

}  // namespace kestrova
