#pragma once

#include <filesystem>
#include <functional>

namespace kestrova {

// Called after each step of a save that changes a package, in order: tests
// stop a save there as a crash or a power loss would.
using SaveStepObserver = std::function<void()>;

// The order in which a save changes a package, so that a save stopped at any
// moment leaves either the previous save or the new one whole.
//
// Every new file is first staged beside its place under a hidden name ("." +
// its name + ".saving"; the new "assets" folder as ".assets-saving"),
// "project.json" included. Once all of them are on disk a marker file says
// the save is complete, and only then are they renamed into place, the
// document last. A save stopped before the marker is rolled back (what it
// staged is removed); one stopped after it is rolled forward.
class PackageSaveJournal {
public:
    PackageSaveJournal(std::filesystem::path package, SaveStepObserver afterStep);

    // Where a file at the top of the package is staged.
    std::filesystem::path stagedFile(const std::filesystem::path& destination) const;
    // The new "assets" folder while it is built.
    std::filesystem::path stagedAssets() const;
    // Reports one finished step to the observer.
    void step() const;

    // Flushes what was staged, marks it complete and moves it into place.
    // Throws std::filesystem::filesystem_error or std::system_error; a save
    // that fails here is finished by the next repair.
    void commit();
    // Removes what this save staged (a save that failed before its commit).
    void rollBack() noexcept;
    // Finishes or removes what a stopped save left. Call it only while the
    // package is locked against other saves.
    void repair();

private:
    void rollForward();

    std::filesystem::path package_;
    SaveStepObserver afterStep_;
};

// Repairs `package` after a stopped save, unless a save of it is running now
// in this or another process (that save finishes its own work). Errors are
// logged; the package is then left as it is.
void repairInterruptedSave(const std::filesystem::path& package);

}  // namespace kestrova
