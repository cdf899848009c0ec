/*
 * Carries out the package save on disk. commit flushes every staged top-level file and the staged
 * assets folder, writes the completion marker, then calls rollForward. rollForward renames each
 * staged file into place, swaps the assets folder through a previous-assets name, moves the
 * document last and removes the marker. rollBack deletes staged files, half-written temporaries
 * and both spare assets folders without throwing. repair clears half-written temporaries, then
 * rolls forward or back depending on whether the marker exists, so the marker alone decides how a
 * stopped save ends. repairInterruptedSave runs repair under a folder lock that it only tries to
 * take, and logs any error.
 */
#include "project/package_save_journal.h"

#include "platform/core/atomic_file.h"
#include "platform/core/folder_lock.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kestrova {

namespace fs = std::filesystem;
using platform::paths::entryExists;

namespace {

constexpr std::string_view kStagedSuffix = ".saving";
constexpr const char* kStagedAssets = ".assets-saving";
constexpr const char* kPreviousAssets = ".assets-previous";
constexpr const char* kCompleteMarker = ".save-complete";

// The final name of a staged file (".main.mp4.saving" gives "main.mp4"), or
// an empty name for anything else.
std::string finalName(const std::string& name) {
    // A name must hold at least one character between the leading dot and the suffix. For example,
    // ".main.mp4.saving" has 16 characters, so inner is substr(1, 16 - 1 - 7 = 8), which is
    // "main.mp4".
    if (name.size() <= 1 + kStagedSuffix.size() || !name.starts_with('.') || !name.ends_with(kStagedSuffix)) return {};
    const std::string inner = name.substr(1, name.size() - 1 - kStagedSuffix.size());
    // An inner "." comes from "...saving" and ".." from "....saving"; either would rename onto the
    // package folder itself or its parent, so both are refused.
    return inner == "." || inner == ".." ? std::string() : inner;
}

// A half-written temporary file of an atomic write of one of the save's own
// files (staged files and the marker get a random suffix while written).
bool isPartialWrite(const std::string& name) {
    // Matches the staged suffix followed by a dot, as in ".main.mp4.saving.x", or the marker name
    // followed by a dot. A finished staged file ends in ".saving" with no dot after it, so it is
    // not counted as partial.
    return name.starts_with('.') && (name.find(std::string(kStagedSuffix) + ".") != std::string::npos ||
                                     name.starts_with(std::string(kCompleteMarker) + "."));
}

// Collects the entries first, so callers can rename or remove them without iterating a folder they
// are changing; throws when the folder cannot be listed.
std::vector<fs::path> entriesOf(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    return entries;
}

}  // namespace

PackageSaveJournal::PackageSaveJournal(fs::path package, SaveStepObserver afterStep)
    : package_(std::move(package)), afterStep_(std::move(afterStep)) {}

fs::path PackageSaveJournal::stagedFile(const fs::path& destination) const {
    // Only the file name of `destination` counts: "/any/where/movie.mp4" is staged as
    // ".movie.mp4.saving" in the package, the form that finalName reverses.
    return package_ / ("." + destination.filename().string() + std::string(kStagedSuffix));
}

fs::path PackageSaveJournal::stagedAssets() const { return package_ / kStagedAssets; }

void PackageSaveJournal::step() const {
    // An empty observer, as repairInterruptedSave passes, makes every step do nothing.
    if (afterStep_) afterStep_();
}

void PackageSaveJournal::commit() {
    // Everything staged reaches the disk before the marker says it is complete.
    for (const fs::path& entry : entriesOf(package_)) {
        // Only finished staged files, the names finalName accepts, are flushed; half-written
        // temporaries and the package's current files are skipped.
        if (!finalName(entry.filename().string()).empty()) platform::syncToDisk(entry);
    }
    if (entryExists(stagedAssets())) {
        // Every file and subfolder of the staged assets is flushed, then the folder itself, so its
        // entries are on disk before the marker appears.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(stagedAssets())) {
            platform::syncToDisk(entry.path());
        }
        platform::syncToDisk(stagedAssets());
    }
    // The marker is the point of no return: from here on, repair rolls this save forward instead
    // of back.
    platform::writeFileAtomically(package_ / kCompleteMarker, "");
    step();
    rollForward();
}

void PackageSaveJournal::rollForward() {
    // Media and tracks first, then the pictures, the document last: until the
    // marker goes, a stop anywhere here is finished by the next repair.
    for (const fs::path& entry : entriesOf(package_)) {
        const std::string name = finalName(entry.filename().string());
        // project.json is held back here so that its rename is the last one.
        if (name.empty() || name == "project.json") continue;
        // Replaces the old file of that name. After a stop, the next rollForward finds only the
        // staged files not yet moved and renames those.
        fs::rename(entry, package_ / name);
        step();
    }
    const fs::path assets = package_ / "assets";
    const fs::path previous = package_ / kPreviousAssets;
    if (entryExists(stagedAssets())) {
        // Clears a previous-assets folder left by an earlier stopped roll-forward, so the rename
        // below has a free name.
        fs::remove_all(previous);
        if (entryExists(assets)) {
            // The old folder is moved aside, not deleted, so a stop between these two renames
            // leaves the staged folder in place for the next roll-forward.
            fs::rename(assets, previous);
            step();
        }
        fs::rename(stagedAssets(), assets);
        step();
    }
    const fs::path document = stagedFile("project.json");
    if (entryExists(document)) {
        fs::rename(document, package_ / "project.json");
        step();
    }
    // The renames are flushed before the marker goes, so the marker cannot vanish while renames
    // might still be lost.
    platform::syncToDisk(package_);
    fs::remove(package_ / kCompleteMarker);
    step();
    // If this stops, the next repair finds no marker and rollBack removes the leftover
    // previous-assets folder.
    fs::remove_all(previous);
}

void PackageSaveJournal::rollBack() noexcept {
    std::error_code ignored;
    // Uses the error-code overloads throughout, keeping the noexcept promise; entries that cannot
    // be read or removed are left as they are.
    for (auto it = fs::directory_iterator(package_, ignored); it != fs::directory_iterator(); it.increment(ignored)) {
        const std::string name = it->path().filename().string();
        // Finished staged files and half-written ones are removed; the package's current files
        // have no staged name and stay.
        if (!finalName(name).empty() || isPartialWrite(name)) fs::remove(it->path(), ignored);
    }
    fs::remove_all(stagedAssets(), ignored);
    fs::remove_all(package_ / kPreviousAssets, ignored);
}

void PackageSaveJournal::repair() {
    std::error_code ignored;
    for (const fs::path& entry : entriesOf(package_)) {
        // Half-written temporaries are removed whichever way the save ends: they never became
        // staged files, and rollForward would not rename them.
        if (isPartialWrite(entry.filename().string())) fs::remove(entry, ignored);
    }
    if (entryExists(package_ / kCompleteMarker)) {
        platform::logLine(QStringLiteral("Finishing an interrupted save of ") + QString::fromStdString(package_.string()));
        rollForward();
    } else {
        rollBack();
    }
}

void repairInterruptedSave(const fs::path& package) {
    // The lock is held for the whole repair and released when `lock` goes out of scope.
    const std::optional<platform::FolderLock> lock = platform::FolderLock::tryAcquire(package);
    if (!lock) return;
    try {
        PackageSaveJournal(package, {}).repair();
    } catch (const std::exception& error) {
        platform::logLine(QStringLiteral("Warning: Cannot repair ") + QString::fromStdString(package.string()) +
                          QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
}

}  // namespace kestrova
