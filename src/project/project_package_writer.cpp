/*
 * Writes a project package. writeProjectPackage first renames an existing package to its new place
 * and points the snapshot's sources inside it at the moved files. It then locks the target,
 * repairs any stopped save, stages every file through PackageTransaction and commits through the
 * journal. PackageTransaction turns each copy or write into a staged file or staged asset and
 * reports a step after each, so an observer can stop the save between any two steps. A failure
 * while staging rolls back what was staged and rethrows; a failure during commit is left for the
 * next repair.
 */
#include "project/project_package_writer.h"

#include "platform/core/atomic_file.h"
#include "platform/core/bounded_file.h"
#include "platform/core/folder_lock.h"
#include "platform/core/log.h"
#include "platform/core/package_name.h"
#include "platform/core/paths.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"

#include <stdexcept>
#include <system_error>

namespace kestrova {

namespace fs = std::filesystem;
using platform::paths::entryExists;

namespace {

bool sameSize(const fs::path& a, const fs::path& b) {
    std::error_code errorA;
    std::error_code errorB;
    const auto sizeA = fs::file_size(a, errorA);
    const auto sizeB = fs::file_size(b, errorB);
    // If either size cannot be read, the files count as different and the copy is made.
    return !errorA && !errorB && sizeA == sizeB;
}

// A source that lay inside the package before it was moved lies at the same
// place in the moved package.
void followMove(std::optional<fs::path>& source, const fs::path& from, const fs::path& to) {
    if (source) source = platform::movedWith(*source, from, to);
}

// The files of one save, staged beside their final places; the journal
// renames them into place at commit.
class PackageTransaction {
public:
    // Sources inside `package` are read only from inside it.
    PackageTransaction(PackageSaveJournal& journal, fs::path package) : journal_(journal), package_(std::move(package)) {
        // The staged assets folder exists from here on, so commit replaces the assets folder on
        // every save; old assets that were not staged again are deleted with the previous folder.
        fs::create_directories(journal_.stagedAssets());
        journal_.step();
    }

    // Copies `source` over `destination` at commit. A destination of the same
    // size (or the source itself) stays as it is; a destination whose source
    // cannot be read stays too.
    void stageCopy(const fs::path& source, const fs::path& destination) {
        const bool destinationExists = entryExists(destination);
        if (destinationExists) {
            std::error_code error;
            // Matching sizes count as unchanged content, so an already copied 120 MB video is not
            // copied again. An error from equivalent counts as not the same file.
            if (fs::equivalent(source, destination, error) || sameSize(source, destination)) return;
        }
        try {
            copy(source, journal_.stagedFile(destination));
        } catch (const platform::FileReadException& unreadable) {
            // With no existing file to keep, an unreadable source fails the save and the caller
            // rolls it back; otherwise the old destination is kept and a warning is logged.
            if (!destinationExists) throw std::runtime_error(unreadable.what());
            platform::logLine(QStringLiteral("Warning: Keeping %1 because its source cannot be read: %2")
                                  .arg(QString::fromStdString(destination.string()),
                                       QString::fromStdString(source.string())));
        }
    }

    // Copies `source` to a package-relative "assets/..." name.
    void stageAssetCopy(const fs::path& source, const QString& name) { copy(source, stagedAsset(name)); }

    // Writes `bytes` under a package-relative "assets/..." name.
    void stageAsset(const QString& name, const QByteArray& bytes) {
        platform::writeFileAtomically(stagedAsset(name), std::string_view(bytes.constData(), size_t(bytes.size())));
        // A stop during this write leaves only content inside the staged assets folder, which
        // rollBack removes whole.
        journal_.step();
    }

    void stageDocument(const std::string& text) {
        platform::writeFileAtomically(journal_.stagedFile("project.json"), text);
        journal_.step();
    }

private:
    void copy(const fs::path& source, const fs::path& staged) {
        platform::copyRegularFile(platform::ReadableFile::within(source, package_), staged);
        journal_.step();
    }

    // Where a package-relative "assets/..." name is written before commit.
    fs::path stagedAsset(const QString& name) const {
        static const QString prefix = QStringLiteral("assets/");
        // "assets/sound/a.m4a" gives "sound/a.m4a"; a name without the prefix becomes an empty
        // name before the check.
        const QString inside = name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
        if (!platform::isPackageRelativeName(inside)) {
            throw fs::filesystem_error("Not a file name inside the assets folder", fs::path(name.toStdString()),
                                       std::make_error_code(std::errc::invalid_argument));
        }
        const fs::path path = journal_.stagedAssets() / inside.toStdString();
        // Subfolders are created so nested asset names can be written.
        fs::create_directories(path.parent_path());
        return path;
    }

    PackageSaveJournal& journal_;
    const fs::path package_;
};

// Stages every file of `snapshot` in the package.
void stageSnapshot(PackageTransaction& transaction, const fs::path& target, const SaveSnapshot& snapshot) {
    const fs::path mainVideo = target / snapshot.mainVideoFileName.toStdString();
    // The main video, its side tracks and the camera video are staged as top-level files; the
    // side-track names derive from the main video's final path.
    transaction.stageCopy(snapshot.mainVideoSourceURL, mainVideo);
    if (snapshot.mouseDataSourceURL) {
        transaction.stageCopy(*snapshot.mouseDataSourceURL, MouseTrackData::sideFileURL(mainVideo));
    }
    if (snapshot.keyboardDataSourceURL) {
        transaction.stageCopy(*snapshot.keyboardDataSourceURL, KeyboardTrackData::sideFileURL(mainVideo));
    }
    if (snapshot.cameraVideoSourceURL) transaction.stageCopy(*snapshot.cameraVideoSourceURL, target / "main_camera.mp4");

    if (snapshot.customBackgroundImageData) {
        transaction.stageAsset(QStringLiteral("assets/custom_background.png"), *snapshot.customBackgroundImageData);
    }

    std::optional<fs::path> sound = snapshot.customBackgroundSoundSourceURL;
    // A sound source that no longer exists is looked up again by its package-relative name inside
    // target, and used only if it is found there.
    if (sound && !entryExists(*sound) && snapshot.customBackgroundSoundSourceRelPath) {
        const auto moved = platform::resolvePackageRelativeName(target, *snapshot.customBackgroundSoundSourceRelPath);
        if (moved && entryExists(*moved)) sound = moved;
    }
    // The sound is staged only when it has both a source and an asset name; otherwise it is left
    // out of the new assets folder.
    if (sound && snapshot.customBackgroundSoundFile) transaction.stageAssetCopy(*sound, *snapshot.customBackgroundSoundFile);

    for (const auto& [index, png] : snapshot.overlayImageDataByIndex) {
        const auto name = snapshot.overlayImageFilesByIndex.find(index);
        // Images with no file name for their index are skipped.
        if (name != snapshot.overlayImageFilesByIndex.end()) transaction.stageAsset(name->second, png);
    }

    // The document is staged after every file it may name.
    transaction.stageDocument(snapshot.project.encode());
}

}  // namespace

bool movesPackage(const std::optional<fs::path>& existing, const fs::path& target) {
    // Normalized paths are compared, so "a/./p" and "a/p" are the same place; there is nothing to
    // move when the old package is gone.
    return existing && existing->lexically_normal() != target.lexically_normal() && entryExists(*existing);
}

void writeProjectPackage(const std::optional<fs::path>& existing, const fs::path& target, SaveSnapshot snapshot,
                         const SaveStepObserver& afterStep) {
    if (movesPackage(existing, target)) {
        // The old package is renamed before any lock is taken; followMove then points sources that
        // lay inside it at the same files under target.
        fs::rename(*existing, target);
        snapshot.mainVideoSourceURL = platform::movedWith(snapshot.mainVideoSourceURL, *existing, target);
        followMove(snapshot.mouseDataSourceURL, *existing, target);
        followMove(snapshot.keyboardDataSourceURL, *existing, target);
        followMove(snapshot.cameraVideoSourceURL, *existing, target);
        followMove(snapshot.customBackgroundSoundSourceURL, *existing, target);
        if (afterStep) afterStep();
    }
    fs::create_directories(target);

    // The lock is held for the whole save, and repair runs inside it as repair requires.
    const platform::FolderLock lock = platform::FolderLock::acquire(target);
    PackageSaveJournal journal(target, afterStep);
    journal.repair();
    try {
        PackageTransaction transaction(journal, target);
        stageSnapshot(transaction, target, snapshot);
    } catch (...) {
        journal.rollBack();
        throw;
    }
    // Outside the try: once the marker exists a failed commit must not be rolled back, and the
    // next repair finishes it.
    journal.commit();
}

}  // namespace kestrova
