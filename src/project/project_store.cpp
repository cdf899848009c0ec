#include "project/project_store.h"

#include "platform/core/package_name.h"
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

std::optional<fs::path> existingFile(const std::optional<fs::path>& file) {
    return file && entryExists(*file) ? file : std::nullopt;
}

fs::path standardized(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (normal.has_parent_path() && !normal.has_filename()) normal = normal.parent_path();
    return normal;
}

QString extensionOf(const fs::path& file) {
    const std::string extension = file.extension().string();
    return extension.size() > 1 ? QString::fromStdString(extension.substr(1)) : QString();
}

std::optional<QByteArray> pngData(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return png;
}

ProjectSummary summaryOf(const EditorProject& project, const fs::path& folder) {
    return ProjectSummary{project.id,        project.name,      folder, project.createdAt,
                          project.updatedAt, folder / project.mainVideoFile.toStdString()};
}

// The readable packages in `root`, newest update first; none when the folder
// cannot be listed. Reads every project.json, so it runs off the main thread.
std::vector<ProjectSummary> projectsIn(const fs::path& root) {
    std::vector<ProjectSummary> summaries;
    try {
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            if (entry.path().filename().string().starts_with('.')) continue;
            if (!entry.is_directory()) continue;
            try {
                summaries.push_back(summaryOf(EditorProject::read(entry.path()), entry.path()));
            } catch (const std::exception&) {
                // Not a readable package: left out of the list.
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    std::stable_sort(summaries.begin(), summaries.end(),
                     [](const ProjectSummary& a, const ProjectSummary& b) { return a.updatedAt > b.updatedAt; });
    return summaries;
}

// Why a save failed, in plain words: never the raw text of a file system
// error, whose paths and codes mean little to a user.
QString saveFailureText(const std::exception& error, const fs::path& package) {
    const auto* filesystemError = dynamic_cast<const fs::filesystem_error*>(&error);
    const auto* systemError = dynamic_cast<const std::system_error*>(&error);
    if (filesystemError == nullptr && systemError == nullptr) return QString::fromUtf8(error.what());
    const std::error_code code = filesystemError ? filesystemError->code() : systemError->code();
    const QString where = QString::fromStdString(package.string());
    if (code == std::errc::no_space_on_device || code == std::errc::file_too_large) {
        return QStringLiteral("There is not enough space on the disk to save the project in “%1”.").arg(where);
    }
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted ||
        code == std::errc::read_only_file_system) {
        return QStringLiteral("Kestrova may not write in “%1”.").arg(where);
    }
    QString detail = QString::fromStdString(code.message());
    if (filesystemError && !filesystemError->path1().empty()) {
        detail = QStringLiteral("“%1”: %2").arg(QString::fromStdString(filesystemError->path1().string()), detail);
    }
    return QStringLiteral("The project could not be saved in “%1” (%2).").arg(where, detail);
}

// What a save hands back to the main thread.
struct WrittenPackage {
    QString error;
    std::optional<ProjectSummary> summary;
    std::vector<ProjectSummary> projects;  // the list once it was written
};

// `package` is the folder the editor's project was opened from, if any.
SaveSnapshot makeSaveSnapshot(const QUuid& id, const QDateTime& createdAt, const QDateTime& saveTime,
                              const QString& name, const fs::path& mainVideo, const std::optional<fs::path>& package,
                              const EditorState& editor) {
    SaveSnapshot snapshot;
    const QString extension = extensionOf(mainVideo);
    snapshot.mainVideoSourceURL = mainVideo;
    snapshot.mainVideoFileName = QStringLiteral("main.") + (extension.isEmpty() ? QStringLiteral("mp4") : extension);
    snapshot.mouseDataSourceURL = existingFile(MouseTrackData::sideFileURL(mainVideo));
    snapshot.keyboardDataSourceURL = existingFile(KeyboardTrackData::sideFileURL(mainVideo));
    snapshot.cameraVideoSourceURL = existingFile(editor.cameraVideoURL);
    if (editor.selectedWallpaper == QLatin1String("custom") && editor.customImage) {
        snapshot.customBackgroundImageData = pngData(*editor.customImage);
    }

    for (size_t i = 0; i < editor.annotations.size(); ++i) {
        const Annotation& annotation = editor.annotations[i];
        const bool overlay = annotation.type == AnnotationType::overlay;
        const bool imageMask = annotation.type == AnnotationType::privacyMask &&
                               annotation.privacyMaskStyle == PrivacyMaskStyle::image;
        if (!overlay && !imageMask) continue;
        // A picture not held in memory is read again from the package it
        // came from, and from nowhere else.
        std::optional<QImage> image = annotation.image;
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

    snapshot.customBackgroundSoundSourceURL = existingFile(editor.customBackgroundSoundURL);
    snapshot.customBackgroundSoundSourceRelPath = editor.customBackgroundSoundFile;
    if (snapshot.customBackgroundSoundSourceURL) {
        const QString soundExtension = extensionOf(*snapshot.customBackgroundSoundSourceURL);
        snapshot.customBackgroundSoundFile =
            QStringLiteral("assets/custom_sound.") + (soundExtension.isEmpty() ? QStringLiteral("m4a") : soundExtension);
    }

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

ProjectStore::ProjectStore() : files_(QStringLiteral("com.tavimar.project.files")) {}

ProjectStore::~ProjectStore() = default;

ProjectStore& ProjectStore::shared() {
    static ProjectStore* store = new ProjectStore();
    return *store;
}

fs::path ProjectStore::projectsRootFolder() const {
    AppPreferences& preferences = AppPreferences::shared();
    const QString setting = preferences.defaultProjectSaveLocation().trimmed();
    QString expanded = setting;
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/"))) {
        expanded = QDir::homePath() + expanded.mid(1);
    }
    const fs::path location = standardized(fs::absolute(fs::path(expanded.toStdString())));
    const fs::path home = standardized(QDir::homePath().toStdString());

    fs::path root = location;
    if (setting.isEmpty() || location == home) {
        root = realHomeDirectoryURL() / "Kestrova Projects";
        preferences.setDefaultProjectSaveLocation(QString::fromStdString(root.string()));
    }
    if (!entryExists(root)) fs::create_directories(root);
    return root;
}

fs::path ProjectStore::uniqueProjectFolderURL(const fs::path& root, const QString& name,
                                              const std::optional<fs::path>& existing) {
    QString base = sanitizedProjectName(name);
    // A leading dot would hide the package from the library.
    while (base.startsWith(QLatin1Char('.'))) base.remove(0, 1);
    base = base.trimmed();
    if (base.isEmpty()) base = QStringLiteral("Recording");

    const QString folderName = base + QStringLiteral(".kestrova");
    if (existing && QString::fromStdString(standardized(*existing).filename().string()) == folderName) {
        return *existing;
    }
    const fs::path first = root / folderName.toStdString();
    if (!entryExists(first)) return first;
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
    return files_.submit([root] { return root ? projectsIn(*root) : std::vector<ProjectSummary>(); })
        .then(this, [this](std::vector<ProjectSummary> listed) { publish(std::move(listed)); });
}

void ProjectStore::publish(std::vector<ProjectSummary> projects) {
    projects_ = std::move(projects);
    emit projectsChanged();
}

QFuture<ProjectSaveResult> ProjectStore::saveProject(const std::optional<fs::path>& existing, const QString& name,
                                                     const fs::path& mainVideoURL, const EditorState& editor) {
    ProjectFolderAuthorization::shared().resolveAuthorizedFolder();
    const QDateTime saveTime = QDateTime::currentDateTimeUtc();
    QString projectName = name.trimmed();
    if (projectName.isEmpty()) projectName = QStringLiteral("Recording");

    fs::path root;
    try {
        root = projectsRootFolder();
    } catch (const std::exception& error) {
        return QtFuture::makeReadyFuture(ProjectSaveResult{std::nullopt, saveFailureText(error, root)});
    }

    QUuid id = QUuid::createUuid();
    QDateTime createdAt = saveTime;
    std::optional<fs::path> kept;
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
    SaveSnapshot snapshot = makeSaveSnapshot(id, createdAt, saveTime, projectName, mainVideoURL, existing, editor);

    QFuture<WrittenPackage> written =
        files_.submit([existing, target, root, snapshot = std::move(snapshot)]() -> WrittenPackage {
            try {
                writeProjectPackage(existing, target, snapshot);
                return {{}, summaryOf(EditorProject::read(target), target), projectsIn(root)};
            } catch (const std::exception& error) {
                return {saveFailureText(error, target), std::nullopt, {}};
            }
        });
    return written.then(this, [this](WrittenPackage written) {
        if (!written.summary) return ProjectSaveResult{std::nullopt, written.error};
        publish(std::move(written.projects));
        return ProjectSaveResult{written.summary, {}};
    });
}

QFuture<void> ProjectStore::deleteProject(const fs::path& folder) {
    ProjectFolderAuthorization::shared().resolveAuthorizedFolder();
    if (!entryExists(folder)) {
        throw fs::filesystem_error("The project no longer exists", folder,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
    fs::remove_all(folder);
    return refreshProjects();
}

}  // namespace kestrova
