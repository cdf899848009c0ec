#pragma once

#include "platform/core/dispatch.h"
#include "project/project_summary.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova {

struct EditorState;

// The outcome of a save: the written package, or why the save failed (the
// text the editor shows in its "Save Project Failed" alert).
struct ProjectSaveResult {
    std::optional<ProjectSummary> summary;
    QString error;
};

// Owns the folder in which saved projects live: where it is, how packages
// are named, listing, saving and deleting them. Lives on the main thread;
// packages are listed and written on its own queue, one job at a time, and
// the results are published back on the main thread.
class ProjectStore : public QObject {
    Q_OBJECT
public:
    ProjectStore();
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
    // project was last saved to or opened from. The package is written off
    // the main thread, one save at a time; the result arrives on the main
    // thread after the list has been refreshed.
    QFuture<ProjectSaveResult> saveProject(const std::optional<std::filesystem::path>& existing, const QString& name,
                                           const std::filesystem::path& mainVideoURL, const EditorState& editor);

    // Removes a package folder and refreshes the list (the future of that
    // refresh); throws std::filesystem::filesystem_error and then changes nothing.
    QFuture<void> deleteProject(const std::filesystem::path& folder);

signals:
    void projectsChanged();

private:
    void publish(std::vector<ProjectSummary> projects);

    std::vector<ProjectSummary> projects_;
    platform::SerialQueue files_;
};

}  // namespace kestrova
