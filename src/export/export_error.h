#pragma once

#include <QString>

#include <stdexcept>

namespace kestrova {

// Failures of a movie export, each with its fixed English message. Errors of
// reading or writing media files arrive as platform::MediaError instead.
enum class ExportError {
    failedToCreateSession,
    noVideoTrack,
    nothingToExport,
    cannotAddReaderOutput,
    cannotAddWriterInput,
    failedToStartReading,
    failedToStartWriting,
    writingFailed,
    invalidBackgroundSound,
    // The destination is one of the files the export reads.
    destinationIsInput,
    // Not one frame of the edit could be drawn.
    noFramesRendered,
    // The export was stopped before it was complete.
    cancelled,
};

QString exportErrorMessage(ExportError error);

class ExportException : public std::runtime_error {
public:
    explicit ExportException(ExportError error);
    ExportError error() const { return error_; }

private:
    ExportError error_;
};

}  // namespace kestrova
