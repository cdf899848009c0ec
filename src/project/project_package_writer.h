#pragma once

#include "project/editor_project.h"
#include "project/package_save_journal.h"

#include <QByteArray>

#include <filesystem>
#include <map>
#include <optional>

namespace kestrova {

// Everything one save writes into a package, taken from the editor on the
// main thread so that the editor may go on changing while it is written.
struct SaveSnapshot {
    EditorProject project;
    std::filesystem::path mainVideoSourceURL;
    QString mainVideoFileName;  // "main." + the source's extension
    std::optional<std::filesystem::path> mouseDataSourceURL;
    std::optional<std::filesystem::path> keyboardDataSourceURL;
    std::optional<std::filesystem::path> cameraVideoSourceURL;
    std::optional<QByteArray> customBackgroundImageData;  // PNG
    std::optional<std::filesystem::path> customBackgroundSoundSourceURL;
    // The sound's package-relative name, to find it again after a move.
    std::optional<QString> customBackgroundSoundSourceRelPath;
    std::optional<QString> customBackgroundSoundFile;  // "assets/custom_sound." + extension
    std::map<int, QByteArray> overlayImageDataByIndex;  // PNG by annotation position
    std::map<int, QString> overlayImageFilesByIndex;
};

// Writes a snapshot into the package folder `target`, moving `existing` there
// first when the project was saved under another name before. Runs off the
// main thread; throws std::exception on failure.
//
// A failed save, or one stopped at any moment, leaves the previous one or the
// new one whole (PackageSaveJournal); a save first finishes or removes what a
// stopped one left, and holds a lock on the package while it writes. A file
// is replaced only by a source that exists and can be read, so no save
// deletes the only copy of a file. `afterStep` is told of each step.
void writeProjectPackage(const std::optional<std::filesystem::path>& existing, const std::filesystem::path& target,
                         SaveSnapshot snapshot, const SaveStepObserver& afterStep = {});

// Whether writeProjectPackage moves `existing` to `target` before it writes
// (a project saved under another name keeps its package that way).
bool movesPackage(const std::optional<std::filesystem::path>& existing, const std::filesystem::path& target);

}  // namespace kestrova
