#pragma once

#include "project/project_summary.h"

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kestrova {

// Reads the row of one package (readProjectSummary in the application);
// throws when the folder holds no readable package.
using ProjectSummaryReader = std::function<ProjectSummary(const std::filesystem::path& folder)>;

// What one listing of the projects folder found.
struct ProjectListingResult {
    std::vector<ProjectSummary> projects;  // newest update first
    // Packages set aside by a deletion whose removal did not finish.
    std::vector<std::filesystem::path> deletionLeftovers;
};

// Lists the packages of the projects folder. A package's row is read again
// only when its "project.json" changed (another file, size, modification or
// change time), so listing again costs one status read per package. Entries
// that cannot be examined (a link that loops or leads where the user may not
// look) are left out like any folder without a readable document. Not
// thread-safe: one listing at a time.
class ProjectListing {
public:
    explicit ProjectListing(ProjectSummaryReader readSummary);

    // The readable packages among the visible entries of `root`; throws
    // std::filesystem::filesystem_error when `root` cannot be listed.
    ProjectListingResult list(const std::filesystem::path& root);

private:
    // The identity and version of a document as its status tells them.
    struct DocumentStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const DocumentStamp& other) const;
    };
    struct KnownDocument {
        DocumentStamp stamp;
        std::optional<ProjectSummary> summary;  // none: not a readable package
    };

    static std::optional<DocumentStamp> stampOf(const std::filesystem::path& document);
    std::optional<ProjectSummary> summaryOf(const std::filesystem::path& folder,
                                            std::map<std::filesystem::path, KnownDocument>& seen);

    ProjectSummaryReader readSummary_;
    std::map<std::filesystem::path, KnownDocument> known_;
};

// Orders `projects` newest update first; equal updates keep their order.
void sortByLatestUpdate(std::vector<ProjectSummary>& projects);

// The hidden name a package being deleted takes in its folder, and whether
// an entry's name is one.
std::filesystem::path deletionLeftoverName();
bool isDeletionLeftover(const std::filesystem::path& entry);

}  // namespace kestrova
