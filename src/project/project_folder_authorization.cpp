/*
 * Keeps write access to the projects folder. A folder chosen in the panel or elsewhere goes
 * through authorizeSelectedFolder, which stores the projects location in the preferences, opens
 * access to the granted root and bookmarks it. In a later run, resolveAuthorizedFolder reopens
 * that bookmark. Opening access only checks that the folder is writable, and once authorizedURL_
 * is set, resolveAuthorizedFolder returns at once.
 */
#include "project/project_folder_authorization.h"

#include "platform/core/bookmark.h"
#include "platform/core/log.h"
#include "records/app_preferences.h"

#include <QDir>

namespace kestrova {

namespace fs = std::filesystem;

namespace {

fs::path standardized(const fs::path& path) {
    // "/a/b/../c/" normalizes to "/a/c/"; its empty filename then reduces it to "/a/c", so a
    // trailing slash changes neither comparisons nor filename().
    fs::path normal = path.lexically_normal();
    if (normal.has_parent_path() && !normal.has_filename()) normal = normal.parent_path();  // no trailing slash
    return normal;
}

}  // namespace

ProjectFolderAuthorization& ProjectFolderAuthorization::shared() {
    static ProjectFolderAuthorization instance;
    return instance;
}

ProjectFolderAuthorization::ProjectsFolder ProjectFolderAuthorization::projectsFolderURL(const fs::path& location) {
    const fs::path target = standardized(location);
    const fs::path home = standardized(QDir::homePath().toStdString());
    // A folder already named "Kestrova Projects" is used as it is, even when it lies in home.
    if (target.filename() == "Kestrova Projects") return {target, target};
    // For home itself, the projects go into a "Kestrova Projects" folder while home stays the
    // access root that is bookmarked.
    if (target == home) return {realHomeDirectoryURL() / "Kestrova Projects", target};
    return {target, target};
}

bool ProjectFolderAuthorization::requestFolderAccess(const fs::path& folder, const FolderPanel& panel) {
    // The panel starts at the access root of `folder`, for example at home when `folder` is home.
    const FolderAccessRequest request{
        QStringLiteral("Grant Folder Access"), QStringLiteral("Grant Access"),
        QStringLiteral("Kestrova would like to access your Home folder to save projects.\n\n"
                       "Please select your Home folder and click \"Grant Access\"."),
        projectsFolderURL(folder).accessRoot};
    const std::optional<fs::path> chosen = panel(request);
    // A cancelled panel changes nothing: no preference, access or bookmark is written.
    if (!chosen) return false;
    authorizeSelectedFolder(*chosen);
    return true;
}

void ProjectFolderAuthorization::authorizeSelectedFolder(const fs::path& folder) {
    const ProjectsFolder granted = projectsFolderURL(folder);
    // The projects location is stored even when access cannot be opened below.
    AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString(granted.projects.string()));
    // authorizedURL_ is set only when the root is writable, but the bookmark is saved either way.
    if (startAccess(granted.accessRoot)) authorizedURL_ = granted.accessRoot;
    saveBookmark(granted.accessRoot);
}

bool ProjectFolderAuthorization::resolveAuthorizedFolder() {
    if (authorizedURL_) return true;
    const std::optional<QByteArray> bookmark = AppPreferences::shared().defaultProjectSaveLocationBookmark();
    // A missing or empty bookmark means no folder has been granted yet.
    if (!bookmark || bookmark->isEmpty()) return false;
    fs::path folder;
    try {
        folder = platform::resolveBookmark(*bookmark);
    } catch (const platform::BookmarkException& error) {
        platform::logLine(QStringLiteral("Failed to resolve bookmark for access: ") + QString::fromUtf8(error.what()));
        return false;
    }
    // A folder that resolves but is not writable leaves authorizedURL_ unset, so the next call
    // tries again.
    if (!startAccess(folder)) return false;
    authorizedURL_ = folder;
    return true;
}

void ProjectFolderAuthorization::saveBookmark(const fs::path& folder) {
    try {
        AppPreferences& preferences = AppPreferences::shared();
        preferences.setDefaultProjectSaveLocationBookmark(platform::createBookmark(folder));
        // If creating the bookmark throws, the preferences are not saved and the error is only
        // logged.
        preferences.save();
    } catch (const platform::BookmarkException& error) {
        platform::logLine(QStringLiteral("Failed to create bookmark: ") + QString::fromUtf8(error.what()));
    }
}

bool ProjectFolderAuthorization::ensureFolderWritable(const fs::path& folder) {
    if (platform::isWritableFolder(folder)) return true;
    std::error_code error;
    fs::create_directories(folder, error);
    // Creating succeeds quietly for a folder that already exists, so ask again.
    return !error && platform::isWritableFolder(folder);
}

bool ProjectFolderAuthorization::startAccess(const fs::path& folder) { return platform::isWritableFolder(folder); }

}  // namespace kestrova
