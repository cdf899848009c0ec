#pragma once

#include "platform/core/dispatch.h"
#include "project/project_listing.h"
#include "project/project_summary.h"
#include "project/project_summary_reader.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <QtGlobal>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace kestrova {

struct EditorState;

// Why a project could not be deleted: what() is a sentence naming the
// project and the reason, as the project library shows it.
class ProjectDeletionError : public std::runtime_error {
public:
    ProjectDeletionError(const QString& projectName, std::error_code reason);
    std::error_code reason() const { return reason_; }

private:
    std::error_code reason_;
};

// A package moved to a new folder by a save under a new name.
struct PackageMove {
    std::filesystem::path from;
    std::filesystem::path to;
};

// The outcome of a save: the written package, or why the save failed (the
// text the editor shows in its "Save Project Failed" alert); and whether the
// package moved, which it may have done also when writing into it then
// failed.
struct ProjectSaveResult {
    std::optional<ProjectSummary> summary;
    QString error;
    std::optional<PackageMove> move;
};

// Owns the folder in which saved projects live: where it is, how packages
// are named, listing, saving and deleting them. Lives on the main thread.
// Packages are written on one queue, one job at a time, and listed on
// another, so that a save never waits for a listing; the results are
// published back on the main thread. A save or a deletion shows in
// projects() as soon as it is done, and a listing then confirms it.
class ProjectStore : public QObject {
    Q_OBJECT
public:
    // `readSummary` reads the row of one package when the listing meets a
    // document it has not read before.
    explicit ProjectStore(ProjectSummaryReader readSummary = readProjectSummary);
    ~ProjectStore() override;

    static ProjectStore& shared();

    // The packages found by the last refresh, newest update first.
    const std::vector<ProjectSummary>& projects() const { return projects_; }

    // Lists the packages again off the main thread and publishes them (an
    // empty list when the folder cannot be listed): the future finishes on
    // the main thread once projects() holds the new list and
    // projectsChanged() was emitted.
    QFuture<void> refreshProjects();
    // The projects root, created when missing; throws std::filesystem::filesystem_error.
    std::filesystem::path projectsRootFolder() const;
    // The package folder to write for `name`: the existing package when it
    // already carries that name, else the first free "name.kestrova",
    // "name-2.kestrova", ...
    static std::filesystem::path uniqueProjectFolderURL(const std::filesystem::path& root, const QString& name,
                                                        const std::optional<std::filesystem::path>& existing);

    // Saves the editor's state as a package. `existing` is the package the
    // project was last saved to or opened from; a save under another name
    // moves it, and the caller then finds its files in the new folder
    // (ProjectSaveResult::move). The package is written off the main thread,
    // one save at a time; the result arrives on the main thread once the
    // package is written and projects() shows it.
    QFuture<ProjectSaveResult> saveProject(const std::optional<std::filesystem::path>& existing, const QString& name,
                                           const std::filesystem::path& mainVideoURL, const EditorState& editor);

    // Deletes a package: all of it, or nothing when the file system refuses.
    // The package is first moved out of the way under a hidden name in its
    // folder, which frees its name and takes it out of the list at once;
    // the hidden folder is then removed off the main thread, and what of it
    // cannot be removed is tried again at later listings. Throws
    // ProjectDeletionError, leaving the package whole, when it cannot be
    // moved. The future finishes once the removal is done and the list
    // refreshed.
    QFuture<void> deleteProject(const std::filesystem::path& folder);

signals:
    void projectsChanged();

private:
    void publish(std::vector<ProjectSummary> projects);
    // Publishes the list as a save or deletion left it; listings that began
    // before are no longer published.
    void publishLocalChange(const std::function<void(std::vector<ProjectSummary>&)>& change);
    void removeDeletionLeftovers(std::vector<std::filesystem::path> leftovers);
    QString projectName(const std::filesystem::path& folder) const;

    std::vector<ProjectSummary> projects_;
    quint64 listingsStarted_ = 0;
    quint64 firstCurrentListing_ = 0;
    // Used on `listings_` only.
    std::unique_ptr<ProjectListing> listing_;
    platform::SerialQueue listings_;
    platform::SerialQueue files_;
};

}  // namespace kestrova
