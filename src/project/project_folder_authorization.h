#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

namespace kestrova {

// What the folder-access panel shows; the panel itself is user interface and
// is handed in by the caller (FolderAccessPanel in the widget library).
struct FolderAccessRequest {
    QString title;
    QString prompt;
    QString message;
    std::filesystem::path startFolder;
};

// Obtains and keeps the right to write in the projects folder: the granted
// folder is remembered as a bookmark in the preferences, re-opened in later
// runs, and decides which folder becomes the projects location. Main thread.
class ProjectFolderAuthorization {
public:
    // Shows the panel and returns the folder the user chose, or none.
    using FolderPanel = std::function<std::optional<std::filesystem::path>(const FolderAccessRequest&)>;

    static ProjectFolderAuthorization& shared();

    // The folder whose access this process has opened; set once, never cleared.
    const std::optional<std::filesystem::path>& authorizedURL() const { return authorizedURL_; }

    // Asks the user through `panel` for access, starting in `folder`; adopts
    // the chosen folder. False when the panel was cancelled.
    bool requestFolderAccess(const std::filesystem::path& folder, const FolderPanel& panel);
    // Adopts a folder chosen elsewhere as if it had been chosen in the panel.
    void authorizeSelectedFolder(const std::filesystem::path& folder);
    // Re-opens the stored bookmark when access is not yet open; true when
    // access to the granted folder is open.
    bool resolveAuthorizedFolder();

    struct ProjectsFolder {
        std::filesystem::path projects;    // where the packages go
        std::filesystem::path accessRoot;  // the folder that is bookmarked
    };
    // Granting the home folder puts the projects into its "Kestrova Projects";
    // any other folder holds the projects itself.
    static ProjectsFolder projectsFolderURL(const std::filesystem::path& location);

    void saveBookmark(const std::filesystem::path& folder);
    // True when `folder` can be written to, creating it when needed.
    static bool ensureFolderWritable(const std::filesystem::path& folder);

private:
    // Opening access here means the folder exists and can be written to.
    bool startAccess(const std::filesystem::path& folder);

    std::optional<std::filesystem::path> authorizedURL_;
};

}  // namespace kestrova
