#include "records/mouse_track_data.h"

#include "support/large_tracks.h"
#include "support/memory_limit.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <new>

namespace kestrova {
namespace {

// What reading the track in a child process held to `budget` bytes more
// address space than it has came to.
enum class Outcome { read, tooManyEntries, otherError, outOfMemory, crashed };

Outcome readUnderMemoryLimit(const std::filesystem::path& file, size_t budget, size_t expectedPositions) {
    const int result = testing::runUnderMemoryLimit(budget, [&] {
        try {
            const MouseTrackData track = MouseTrackData::read(file);
            return int(track.positions.size() == expectedPositions ? Outcome::read : Outcome::otherError);
        } catch (const TrackFileException& error) {
            return int(error.error() == TrackFileError::tooManyEntries ? Outcome::tooManyEntries : Outcome::otherError);
        } catch (const std::bad_alloc&) {
            return int(Outcome::outOfMemory);
        }
    });
    return result == testing::kEndedAbnormally ? Outcome::crashed : Outcome(result);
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
