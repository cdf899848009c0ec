/*
 * Turns each ExportError into the English sentence the user sees, and wraps that sentence in an
 * exception that also keeps the error code. The six messages about the destination's place insert
 * the given path into the text. All the other messages are fixed and ignore the path. The
 * exception's what() is the same text as exportErrorMessage gives, so a catch site can either show
 * it or switch on error().
 */
#include "export/export_error.h"

namespace kestrova {

QString exportErrorMessage(ExportError error, const std::filesystem::path& place) {
    // The path as text, used only by the six messages about the destination's place; the other
    // cases leave it unused.
    const QString name = QString::fromStdString(place.string());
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
    case ExportError::destinationFolderMissing:
        return QStringLiteral("The folder “%1” does not exist. Choose another folder.").arg(name);
    case ExportError::destinationFolderIsNotAFolder:
        return QStringLiteral("“%1” is not a folder. Choose another folder.").arg(name);
    case ExportError::destinationIsAFolder:
        return QStringLiteral("“%1” is a folder. Choose a file name for the export.").arg(name);
    case ExportError::destinationFolderNotWritable:
        return QStringLiteral("Kestrova cannot write to the folder “%1”. Choose another folder.").arg(name);
    case ExportError::notEnoughSpace:
        return QStringLiteral("There is not enough space in “%1” for the export. Free some space or choose "
                              "another folder.")
            .arg(name);
    case ExportError::destinationInsidePackage:
        return QStringLiteral("“%1” is a Kestrova project, whose files are rewritten each time the project is saved. "
                              "Choose a folder outside it for the export.")
            .arg(name);
    }
    // Reached only for a value outside the enumerators, such as an integer cast to ExportError;
    // the switch has a case for each of the 18 enumerators, so the caller then gets an empty
    // message.
    return {};
}

// The message is converted with toStdString (UTF-8), so what() carries the curly quotes and the
// path intact, while error_ keeps the code for callers that branch on it.
ExportException::ExportException(ExportError error, const std::filesystem::path& place)
    : std::runtime_error(exportErrorMessage(error, place).toStdString()), error_(error) {}

}  // namespace kestrova
