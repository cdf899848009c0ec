#pragma once

#include <QString>

#include <filesystem>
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
    // The destination's place, found before anything is drawn; the
    // messages name the folder (or the file) concerned.
    destinationFolderMissing,
    destinationFolderIsNotAFolder,
    destinationIsAFolder,
    destinationFolderNotWritable,
    // The folder cannot hold the export, before or while it is written.
    notEnoughSpace,
    // The destination lies inside a project package, whose files a save
    // rewrites; the message names the package.
    destinationInsidePackage,
};

// The error's message; `place` is the folder (or file) the messages of the
// destination's place name.
QString exportErrorMessage(ExportError error, const std::filesystem::path& place = {});

class ExportException : public std::runtime_error {
public:
    explicit ExportException(ExportError error, const std::filesystem::path& place = {});
    ExportError error() const { return error_; }

private:
    ExportError error_;
};

}  // namespace kestrova
