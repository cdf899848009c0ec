/*
 * Lists project packages by scanning the root once per call. Each package's summary is read
 * through the supplied reader only when the stat stamp of its project.json differs from the one
 * cached in known_. Each call builds a fresh map, then replaces known_ with it, so packages that
 * have vanished drop out of the cache. Deletion leftovers are collected before hidden names are
 * skipped, and the projects are sorted newest first.
 */
#include "project/project_listing.h"

#include <QUuid>

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <system_error>

namespace kestrova {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLeftoverPrefix = ".kestrova-deleting-";

// Seconds and nanoseconds must match exactly; any change to the times counts as a new version.
bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool ProjectListing::DocumentStamp::operator==(const DocumentStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

ProjectListing::ProjectListing(ProjectSummaryReader readSummary) : readSummary_(std::move(readSummary)) {}

std::optional<ProjectListing::DocumentStamp> ProjectListing::stampOf(const fs::path& document) {
    struct stat status {};
    // A document that is missing or whose status cannot be read yields none, and its folder is
    // left out.
    if (::stat(document.c_str(), &status) != 0) return std::nullopt;
    return DocumentStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

std::optional<ProjectSummary> ProjectListing::summaryOf(const fs::path& folder,
                                                        std::map<fs::path, KnownDocument>& seen) {
    const std::optional<DocumentStamp> stamp = stampOf(folder / "project.json");
    if (!stamp) return std::nullopt;
    const auto known = known_.find(folder);
    if (known != known_.end() && known->second.stamp == *stamp) {
        // On a cache hit the cached entry, including a cached failed read, is carried into the new
        // map without calling the reader.
        return seen.emplace(folder, known->second).first->second.summary;
    }
    std::optional<ProjectSummary> summary;
    try {
        // Any exception from the reader means no package. The failure is still cached under the
        // stamp, so an unchanged broken document is not read again.
        summary = readSummary_(folder);
    } catch (const std::exception&) {
        // Not a readable package: left out of the list.
    }
    seen.emplace(folder, KnownDocument{*stamp, summary});
    return summary;
}

ProjectListingResult ProjectListing::list(const fs::path& root) {
    ProjectListingResult result;
    std::map<fs::path, KnownDocument> seen;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        // Checked before the hidden-name rule, because leftover names begin with a dot.
        if (isDeletionLeftover(entry.path())) {
            result.deletionLeftovers.push_back(entry.path());
            continue;
        }
        if (entry.path().filename().string().starts_with('.')) continue;
        // An entry whose status cannot be read (a link that loops, one into
        // a folder the user may not search) is no package it can open.
        std::error_code error;
        if (!entry.is_directory(error) || error) continue;
        if (std::optional<ProjectSummary> summary = summaryOf(entry.path(), seen)) {
            result.projects.push_back(std::move(*summary));
        }
    }
    // Replaced only after the loop, so if iterating throws, known_ keeps the previous listing.
    known_ = std::move(seen);
    sortByLatestUpdate(result.projects);
    return result;
}

void sortByLatestUpdate(std::vector<ProjectSummary>& projects) {
    // Projects with equal updatedAt values keep the order in which the directory listed them.
    std::stable_sort(projects.begin(), projects.end(),
                     [](const ProjectSummary& a, const ProjectSummary& b) { return a.updatedAt > b.updatedAt; });
}

fs::path deletionLeftoverName() {
    // Each call uses a fresh UUID, written as 32 hex digits after the prefix, so two pending
    // deletions never share a name.
    return std::string(kLeftoverPrefix) + QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

bool isDeletionLeftover(const fs::path& entry) { return entry.filename().string().starts_with(kLeftoverPrefix); }

}  // namespace kestrova
