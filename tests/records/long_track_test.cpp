#include "records/mouse_track_data.h"

#include "support/large_tracks.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace kestrova {
namespace {

// This process's address space in bytes.
size_t addressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) return size_t(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

// What reading the track in a child process held to `budget` bytes more
// address space than it has came to.
enum class Outcome { read, tooManyEntries, otherError, outOfMemory, crashed };

Outcome readUnderMemoryLimit(const std::filesystem::path& file, size_t budget, size_t expectedPositions) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t limit = rlim_t(addressSpace() + budget);
        const rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(int(Outcome::crashed));
        Outcome outcome = Outcome::otherError;
        try {
            const MouseTrackData track = MouseTrackData::read(file);
            if (track.positions.size() == expectedPositions) outcome = Outcome::read;
        } catch (const TrackFileException& error) {
            if (error.error() == TrackFileError::tooManyEntries) outcome = Outcome::tooManyEntries;
        } catch (const std::bad_alloc&) {
            outcome = Outcome::outOfMemory;
        }
        _exit(int(outcome));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return Outcome::crashed;
    return Outcome(WEXITSTATUS(status));
}

// A long track loads in little more memory than its own; past the entry
// limit it is refused while it is read, before it takes more. Read as a
// document, either would need several times as much.
TEST(LongTracks, LoadWithinASmallMultipleOfTheirOwnSizeAndStopAtTheEntryLimit) {
    testing::ScopedXdgHome home;
    const struct {
        int64_t positions;
        Outcome outcome;
    } cases[] = {
        {2'000'000, Outcome::read},
        {int64_t(kTrackEntryLimit) + 1, Outcome::tooManyEntries},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = home.root() / "Long_mouse.json";
        testing::writeLongMouseTrack(file, c.positions);
        const size_t trackBytes = std::min(size_t(c.positions), kTrackEntryLimit) * sizeof(MousePositionSample);
        EXPECT_EQ(readUnderMemoryLimit(file, 2 * trackBytes + (64 << 20), size_t(c.positions)), c.outcome)
            << c.positions << " positions in " << std::filesystem::file_size(file) << " bytes";
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace kestrova
