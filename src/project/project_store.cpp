/*
 * Saves, lists and deletes project packages for the main thread, while the file work runs on two
 * serial queues. A save first takes a SaveSnapshot of the editor on the main thread and hands it
 * to the file queue, where the package writer writes it. It then publishes the new summary
 * locally, and a fresh listing confirms it. Listings run on their own queue and carry a sequence
 * number, so that one begun before a local change is dropped rather than overwriting it. A
 * deletion renames the package aside at once and removes it on the file queue, which also removes
 * leftovers that listings report.
 */
#include "project/project_store.h"

#include "platform/core/package_name.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/image/image_file.h"
#include "project/editor_project.h"
#include "project/editor_state.h"
#include "project/project_folder_authorization.h"
#include "project/project_name.h"
#include "project/project_package_writer.h"
#include "records/app_preferences.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"

#include <QBuffer>
#include <QDir>

#include <algorithm>
#include <system_error>

namespace kestrova {

namespace fs = std::filesystem;
using platform::paths::entryExists;

namespace {

// Keeps a path only when something exists at it, so a snapshot names no missing source file; an
// empty optional stays empty.
std::optional<fs::path> existingFile(const std::optional<fs::path>& file) {
    return file && entryExists(*file) ? file : std::nullopt;
}

// Normalizes a path lexically and drops a trailing separator, so "/a/b/" and "/a/./b" both become
// "/a/b" and compare equal; the file system is not consulted.
fs::path standardized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (normal.has_parent_path() && !normal.has_filename()) normal = normal.parent_path();
    return normal;
}

// The extension without its dot: "clip.mov" gives "mov", while "clip." (extension ".") and "clip"
// both give an empty string, which callers replace with a default.
QString extensionOf(const fs::path& file) {
    const std::string extension = file.extension().string();
    return extension.size() > 1 ? QString::fromStdString(extension.substr(1)) : QString();
}

// Encodes an image as PNG in memory. A null image or a failed encoding gives no data, and callers
// then leave that file out of the snapshot.
std::optional<QByteArray> pngData(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return png;
}

// Builds the library row from a written document; the main video's path is the package folder
// joined with the document's relative file name.
ProjectSummary summaryOf(const EditorProject& project, const fs::path& folder) {
    return ProjectSummary{project.id,        project.name,      folder, project.createdAt,
                          project.updatedAt, folder / project.mainVideoFile.toStdString()};
}

// Why a save failed, in plain words: never the raw text of a file system
// error, whose paths and codes mean little to a user.
QString saveFailureText(const std::exception& error, const fs::path& package) {
    const auto* filesystemError = dynamic_cast<const fs::filesystem_error*>(&error);
    const auto* systemError = dynamic_cast<const std::system_error*>(&error);
    // Only errors that carry an error code are reworded; any other exception keeps its own
    // message.
    if (filesystemError == nullptr && systemError == nullptr) return QString::fromUtf8(error.what());
    const std::error_code code = filesystemError ? filesystemError->code() : systemError->code();
    const QString where = QString::fromStdString(package.string());
    // The codes are compared as std::errc conditions, so platform-specific values match too; a
    // full disk and a file over the size limit both read as lack of space.
    if (code == std::errc::no_space_on_device || code == std::errc::file_too_large) {
        return QStringLiteral("There is not enough space on the disk to save the project in “%1”.").arg(where);
    }
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted ||
        code == std::errc::read_only_file_system) {
        return QStringLiteral("Kestrova may not write in “%1”.").arg(where);
    }
    // For any other code the system's message is shown, prefixed with the first path of a
    // filesystem_error when it has one.
    QString detail = QString::fromStdString(code.message());
    if (filesystemError && !filesystemError->path1().empty()) {
        detail = QStringLiteral("“%1”: %2").arg(QString::fromStdString(filesystemError->path1().string()), detail);
    }
    return QStringLiteral("The project could not be saved in “%1” (%2).").arg(where, detail);
}

// Why a deletion failed, in plain words.
QString deletionFailureText(const QString& name, std::error_code reason) {
    // Each reason the deletion rename can report gets its own sentence. deleteProject also passes
    // no_such_file_or_directory when the package was already gone before the rename.
    if (reason == std::errc::no_such_file_or_directory) {
        return QStringLiteral("“%1” could not be deleted because its folder no longer exists.").arg(name);
    }
    if (reason == std::errc::read_only_file_system) {
        return QStringLiteral("“%1” could not be deleted because the disk it is on is read-only.").arg(name);
    }
    if (reason == std::errc::permission_denied) {
        return QStringLiteral("“%1” could not be deleted because Kestrova may not change the folder it is in.")
            .arg(name);
    }
    if (reason == std::errc::operation_not_permitted) {
        return QStringLiteral("“%1” could not be deleted because it is locked against changes.").arg(name);
    }
    if (reason == std::errc::device_or_resource_busy) {
        return QStringLiteral("“%1” could not be deleted because it is in use.").arg(name);
    }
    return QStringLiteral("“%1” could not be deleted (%2).").arg(name, QString::fromStdString(reason.message()));
}

// What a save hands back to the main thread.
struct WrittenPackage {
    // Empty on success; otherwise the sentence shown to the user.
    QString error;
    // Read back from the written document, and present only on success.
    std::optional<ProjectSummary> summary;
    std::optional<PackageMove> move;
};

// Writes the package; a package that is to move (the writer's first step)
// is reported moved once it has, also when writing into it then fails.
WrittenPackage writePackage(const std::optional<fs::path>& existing, const fs::path& target, SaveSnapshot snapshot) {
    std::optional<PackageMove> move;
    if (movesPackage(existing, target)) move = PackageMove{*existing, target};
    // A move counts as done only once nothing is left at its source. A writer that fails before
    // moving therefore reports no move, while one that fails after moving still reports it, so the
    // caller can follow its files to the new folder.
    const auto moved = [&] { return move && !entryExists(move->from) ? move : std::nullopt; };
    try {
        writeProjectPackage(existing, target, std::move(snapshot));
        // The summary comes from reading the written document back, so a read-back that throws is
        // reported like a failed write.
        return {{}, summaryOf(EditorProject::read(target), target), moved()};
    } catch (const std::exception& error) {
        return {saveFailureText(error, target), std::nullopt, moved()};
    }
}

// `package` is the folder the editor's project was opened from, if any.
SaveSnapshot makeSaveSnapshot(const QUuid& id, const QDateTime& createdAt, const QDateTime& saveTime,
                              const QString& name, const fs::path& mainVideo, const std::optional<fs::path>& package,
                              const EditorState& editor) {
    // Every source and name the writer needs is fixed here on the main thread, and the writer then
    // works only from this copy.
    SaveSnapshot snapshot;
    const QString extension = extensionOf(mainVideo);
    snapshot.mainVideoSourceURL = mainVideo;
    snapshot.mainVideoFileName = QStringLiteral("main.") + (extension.isEmpty() ? QStringLiteral("mp4") : extension);
    // Mouse and keyboard data sit beside the main video and are included only when those side
    // files exist.
    snapshot.mouseDataSourceURL = existingFile(MouseTrackData::sideFileURL(mainVideo));
    snapshot.keyboardDataSourceURL = existingFile(KeyboardTrackData::sideFileURL(mainVideo));
    snapshot.cameraVideoSourceURL = existingFile(editor.cameraVideoURL);
    // The custom background is encoded only when the custom wallpaper is chosen; an image that
    // fails to encode leaves no background image in the snapshot.
    if (editor.selectedWallpaper == QLatin1String("custom") && editor.customImage) {
        snapshot.customBackgroundImageData = pngData(*editor.customImage);
    }

    // Only overlays and image-style privacy masks carry pictures. Both maps are keyed by the
    // annotation's position, so a fourth annotation that is an overlay becomes
    // "assets/overlay_3.png". An annotation whose picture is missing or cannot be encoded gets no
    // entry in either map.
    for (size_t i = 0; i < editor.annotations.size(); ++i) {
        const Annotation& annotation = editor.annotations[i];
        const bool overlay = annotation.type == AnnotationType::overlay;
        const bool imageMask = annotation.type == AnnotationType::privacyMask &&
                               annotation.privacyMaskStyle == PrivacyMaskStyle::image;
        if (!overlay && !imageMask) continue;
        // A picture not held in memory is read again from the package it
        // came from, and from nowhere else.
        std::optional<QImage> image = annotation.image;
        // With no package, as for a project not yet saved, a picture that is not in memory is
        // dropped.
        if (!image && annotation.imagePath && package) {
            image = platform::readImageFileInside(*annotation.imagePath, *package);
        }
        const auto png = image ? pngData(*image) : std::nullopt;
        if (!png) continue;
        snapshot.overlayImageDataByIndex[int(i)] = *png;
        snapshot.overlayImageFilesByIndex[int(i)] =
            QStringLiteral("assets/%1_%2.png").arg(overlay ? QStringLiteral("overlay") : QStringLiteral("privacy_mask"))
                .arg(i);
    }

    // The sound source is kept only when it exists, while the package-relative name is passed on
    // in every case so that the sound can be found after a move. Only an existing source gets a
    // new file name, which defaults to the m4a extension.
    snapshot.customBackgroundSoundSourceURL = existingFile(editor.customBackgroundSoundURL);
    snapshot.customBackgroundSoundSourceRelPath = editor.customBackgroundSoundFile;
    if (snapshot.customBackgroundSoundSourceURL) {
        const QString soundExtension = extensionOf(*snapshot.customBackgroundSoundSourceURL);
        snapshot.customBackgroundSoundFile =
            QStringLiteral("assets/custom_sound.") + (soundExtension.isEmpty() ? QStringLiteral("m4a") : soundExtension);
    }

    // The document names the camera file only when a camera source exists, and the background
    // image only when its PNG data exists, so it refers only to files this snapshot supplies.
    snapshot.project = EditorProject::editStateFromEditor(
        id, name, createdAt, saveTime, snapshot.mainVideoFileName,
        snapshot.cameraVideoSourceURL ? std::optional<QString>(QStringLiteral("main_camera.mp4")) : std::nullopt,
        std::nullopt,
        snapshot.customBackgroundImageData ? std::optional<QString>(QStringLiteral("assets/custom_background.png"))
                                           : std::nullopt,
        snapshot.customBackgroundSoundFile, editor, snapshot.overlayImageFilesByIndex);
    return snapshot;
}

}  // namespace

// The code is kept alongside the sentence, so a caller can tell the cases apart.
ProjectDeletionError::ProjectDeletionError(const QString& projectName, std::error_code reason)
    : std::runtime_error(deletionFailureText(projectName, reason).toStdString()), reason_(reason) {}

ProjectStore::ProjectStore(ProjectSummaryReader readSummary)
    : listing_(std::make_unique<ProjectListing>(std::move(readSummary))),
      listings_(QStringLiteral("com.tavimar.project.listing")),
      files_(QStringLiteral("com.tavimar.project.files")) {}

ProjectStore::~ProjectStore() = default;

ProjectStore& ProjectStore::shared() {
    // Created on the first call and never deleted, so the store stays usable for the whole run.
    static ProjectStore* store = new ProjectStore();
    return *store;
}

fs::path ProjectStore::projectsRootFolder() const {
    AppPreferences& preferences = AppPreferences::shared();
    const QString setting = preferences.defaultProjectSaveLocation().trimmed();
    QString expanded = setting;
    // Only a leading "~" or "~/" is expanded: "~/Movies" becomes the home path plus "/Movies",
    // while "~other" is left for fs::absolute to resolve against the current directory.
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/"))) {
        expanded = QDir::homePath() + expanded.mid(1);
    }
    const fs::path location = standardized(fs::absolute(fs::path(expanded.toStdString())));
    const fs::path home = standardized(QDir::homePath().toStdString());

    fs::path root = location;
    // An empty setting, or one that points at the home folder itself, falls back to a fixed folder
    // inside the real home directory. That fallback is written back to the preferences, so later
    // calls use it directly.
    if (setting.isEmpty() || location == home) {
        root = realHomeDirectoryURL() / "Kestrova Projects";
        preferences.setDefaultProjectSaveLocation(QString::fromStdString(root.string()));
    }
    // Creating the folder may throw filesystem_error; refreshProjects and saveProject catch it.
    if (!entryExists(root)) fs::create_directories(root);
    return root;
}

fs::path ProjectStore::uniqueProjectFolderURL(const fs::path& root, const QString& name,
                                              const std::optional<fs::path>& existing) {
    QString base = sanitizedProjectName(name);
    // A leading dot would hide the package from the library.
    while (base.startsWith(QLatin1Char('.'))) base.remove(0, 1);
    base = base.trimmed();
    // A name left empty once dots and spaces are removed becomes "Recording".
    if (base.isEmpty()) base = QStringLiteral("Recording");

    const QString folderName = base + QStringLiteral(".kestrova");
    // The existing package is reused when its folder already has this name, even though an entry
    // exists there, so saving again under the same name writes in place.
    if (existing && QString::fromStdString(standardized(*existing).filename().string()) == folderName) {
        return *existing;
    }
    const fs::path first = root / folderName.toStdString();
    if (!entryExists(first)) return first;
    // Numbering starts at 2, and the existing package is reused when it is one of the numbered
    // candidates. For example, saving "Demo" again from "Demo-2.kestrova", while "Demo.kestrova"
    // belongs to another project, returns "Demo-2.kestrova" rather than "Demo-3.kestrova". The
    // loop ends at the first name that is free or matches.
    for (int n = 2;; ++n) {
        const fs::path candidate = root / QStringLiteral("%1-%2.kestrova").arg(base).arg(n).toStdString();
        if (existing && standardized(*existing) == standardized(candidate)) return candidate;
        if (!entryExists(candidate)) return candidate;
    }
}

QFuture<void> ProjectStore::refreshProjects() {
    ProjectFolderAuthorization::shared().resolveAuthorizedFolder();
    std::optional<fs::path> root;
    try {
        root = projectsRootFolder();
    } catch (const std::exception&) {
        // Cannot be made: published as an empty list.
    }
    // Each listing takes the next sequence number, and publishLocalChange raises the threshold
    // past every number handed out so far. For example, if listings 4 and 5 are running when a
    // save publishes, the threshold becomes 6 and both are dropped; the listing the save then
    // starts, number 6, is published.
    const quint64 number = listingsStarted_++;
    return listings_
        .submit([root, listing = listing_.get()] {
            try {
                // Any listing error yields an empty result, which then publishes an empty list.
                return root ? listing->list(*root) : ProjectListingResult();
            } catch (const std::exception&) {
                return ProjectListingResult();
            }
        })
        .then(this, [this, number](ProjectListingResult listed) {
            // Leftovers are removed even when this listing's projects are stale, because the
            // leftovers are still on disk either way.
            removeDeletionLeftovers(std::move(listed.deletionLeftovers));
            // Begun before a save or a deletion changed the folder: the
            // listing that change started follows.
            if (number < firstCurrentListing_) return;
            publish(std::move(listed.projects));
        });
}

void ProjectStore::publish(std::vector<ProjectSummary> projects) {
    projects_ = std::move(projects);
    emit projectsChanged();
}

void ProjectStore::publishLocalChange(const std::function<void(std::vector<ProjectSummary>&)>& change) {
    // Works on a copy of the current list, sorts it again by update time, and marks every listing
    // started so far as stale before publishing.
    std::vector<ProjectSummary> projects = projects_;
    change(projects);
    sortByLatestUpdate(projects);
    firstCurrentListing_ = listingsStarted_;
    publish(std::move(projects));
}

void ProjectStore::removeDeletionLeftovers(std::vector<fs::path> leftovers) {
    if (leftovers.empty()) return;
    // Runs on the file queue, after any save or deletion already queued there, so a removal never
    // overlaps a write.
    files_.async([leftovers = std::move(leftovers)] {
        for (const fs::path& leftover : leftovers) {
            std::error_code ignored;  // tried again at the next listing
            fs::remove_all(leftover, ignored);
        }
    });
}

QString ProjectStore::projectName(const fs::path& folder) const {
    for (const ProjectSummary& project : projects_) {
        // Compares against the standardized folder of each listed project, so the argument must
        // already be standardized, as deleteProject passes it. An unlisted folder falls back to
        // its folder name without the package extension.
        if (standardized(project.folderURL) == folder) return project.name;
    }
    const QLatin1String extension(".kestrova");
    const QString name = QString::fromStdString(folder.filename().string());
    return name.endsWith(extension) ? name.chopped(extension.size()) : name;
}

QFuture<ProjectSaveResult> ProjectStore::saveProject(const std::optional<fs::path>& existing, const QString& name,
                                                     const fs::path& mainVideoURL, const EditorState& editor) {
    ProjectFolderAuthorization::shared().resolveAuthorizedFolder();
    // One UTC timestamp serves as the update time, and also as the creation time of a new project.
    const QDateTime saveTime = QDateTime::currentDateTimeUtc();
    QString projectName = name.trimmed();
    if (projectName.isEmpty()) projectName = QStringLiteral("Recording");

    fs::path root;
    try {
        root = projectsRootFolder();
    } catch (const std::exception& error) {
        // A root that cannot be found or created ends the save at once with a failed result that
        // is already ready; nothing is queued.
        return QtFuture::makeReadyFuture(ProjectSaveResult{std::nullopt, saveFailureText(error, root), std::nullopt});
    }

    QUuid id = QUuid::createUuid();
    QDateTime createdAt = saveTime;
    std::optional<fs::path> kept;
    // The id and creation time carry over only when the previous document can be read. Only then
    // is the old package offered to uniqueProjectFolderURL for reuse, while `existing` itself
    // still goes to the snapshot and the writer.
    if (existing && entryExists(*existing / "project.json")) {
        try {
            const EditorProject previous = EditorProject::read(*existing);
            id = previous.id;
            createdAt = previous.createdAt;
            kept = existing;
        } catch (const std::exception&) {
            // An unreadable document: the save starts a new project.
        }
    }
    const fs::path target = uniqueProjectFolderURL(root, projectName, kept);
    // The snapshot is taken here, before the job is queued, so editor changes made during the
    // write do not reach the package.
    SaveSnapshot snapshot = makeSaveSnapshot(id, createdAt, saveTime, projectName, mainVideoURL, existing, editor);

    QFuture<WrittenPackage> written =
        files_.submit([existing, target, snapshot = std::move(snapshot)]() mutable {
            return writePackage(existing, target, std::move(snapshot));
        });
    return written.then(this, [this, existing](WrittenPackage written) {
        // A failed save publishes nothing but still reports any move that happened.
        if (!written.summary) return ProjectSaveResult{std::nullopt, written.error, written.move};
        const ProjectSummary& saved = *written.summary;
        publishLocalChange([&](std::vector<ProjectSummary>& projects) {
            // Drops both the row for the written folder and the row for the folder the save
            // started from, so a renamed project is not listed twice.
            std::erase_if(projects, [&](const ProjectSummary& project) {
                return project.folderURL == saved.folderURL || project.folderURL == existing;
            });
            projects.insert(projects.begin(), saved);  // the latest of equal updates
        });
        // The listing started here gets a number at or above the new threshold, so it is published
        // and confirms the local change.
        refreshProjects();
        return ProjectSaveResult{written.summary, {}, written.move};
    });
}

QFuture<void> ProjectStore::deleteProject(const fs::path& folder) {
    ProjectFolderAuthorization::shared().resolveAuthorizedFolder();
    const fs::path package = standardized(folder);
    const QString name = projectName(package);
    // The error starts as no_such_file_or_directory, so a package that is already gone throws with
    // that reason. The rename overwrites it, clearing it on success.
    std::error_code error = std::make_error_code(std::errc::no_such_file_or_directory);
    // The set-aside name sits in the package's own parent folder, so the rename stays within one
    // folder.
    const fs::path setAside = package.parent_path() / deletionLeftoverName();
    if (entryExists(package)) fs::rename(package, setAside, error);
    if (error) throw ProjectDeletionError(name, error);

    // Published before the removal starts, so the project leaves the list at once.
    publishLocalChange([&](std::vector<ProjectSummary>& projects) {
        std::erase_if(projects, [&](const ProjectSummary& project) { return standardized(project.folderURL) == package; });
    });
    // The refresh's own future is unwrapped, so the returned future finishes only after the new
    // list is published.
    return files_
        .submit([setAside, name] {
            std::error_code removal;
            fs::remove_all(setAside, removal);
            // A partial removal only logs a warning, and the future still finishes; what remains
            // under the set-aside name is left for later listings to report.
            if (removal) {
                platform::logLine(QStringLiteral("Warning: Part of the deleted project “%1” could not be removed yet: %2")
                                      .arg(name, QString::fromStdString(removal.message())));
            }
        })
        .then(this, [this] { return refreshProjects(); })
        .unwrap();
}

}  // namespace kestrova
