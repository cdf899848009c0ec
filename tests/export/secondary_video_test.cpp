/*
 * Checks how an export finds and opens the companion recording of a dual capture. The fixture
 * makes throwaway files in a temporary folder. The first test passes each source name, with or
 * without a stored companion path, through resolveSecondaryVideoURL and compares the path it
 * returns. The second writes a half-second movie and checks three things: openSecondaryVideo gives
 * a reader only once dual-video settings exist, it answers later times with the last frame, and it
 * throws MediaError for an unreadable file.
 */
#include "export/secondary_video.h"
#include "export/source_frame_reader.h"
#include "export_fixtures.h"
#include "platform/media/media_error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

class SecondaryVideoTest : public ::testing::Test {
protected:
    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    // Writes a single byte so the file exists. Its contents are never a real movie, so it serves
    // name lookups and, in the second test, an unreadable companion.
    fs::path touch(const std::string& name) {
        std::ofstream(folder() / name) << "x";
        return folder() / name;
    }

    QTemporaryDir dir_;
};

TEST_F(SecondaryVideoTest, TheStoredVideoOrTheIosTwinOfAMacRecording) {
    touch("Demo 2025-01-01 10-00-00_ios.mp4");
    touch("my_mac_test_ios.mp4");
    touch("Other_ios.mov");
    touch("Stored.mp4");
    struct Case {
        std::string source;
        std::optional<std::string> stored;
        std::optional<std::string> expected;
    };
    // A stored path wins only when its file exists, so the missing Deleted.mp4 falls back to the
    // twin. The twin is sought with _ios.mp4 even for a .mov source, so Other_ios.mov is not
    // found. The stem my_mac_test keeps its inner "mac".
    const Case cases[] = {
        {"Demo 2025-01-01 10-00-00_mac.mp4", std::nullopt, "Demo 2025-01-01 10-00-00_ios.mp4"},
        {"Demo 2025-01-01 10-00-00_mac.mp4", "Deleted.mp4", "Demo 2025-01-01 10-00-00_ios.mp4"},
        {"Demo 2025-01-01 10-00-00_mac.mp4", "Stored.mp4", "Stored.mp4"},
        {"my_mac_test_mac.mov", std::nullopt, "my_mac_test_ios.mp4"},
        {"Other_mac.mov", std::nullopt, std::nullopt},
        {"Demo.mp4", std::nullopt, std::nullopt},
        {"Alone_mac.mp4", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        if (c.stored) settings.secondaryVideoURL = folder() / *c.stored;
        const std::optional<fs::path> found = resolveSecondaryVideoURL(settings, folder() / c.source);
        if (c.expected) {
            EXPECT_EQ(found, folder() / *c.expected) << c.source;
        } else {
            // gtest evaluates the streamed message only when the expectation fails, so found is
            // dereferenced only when it holds a wrong path.
            EXPECT_FALSE(found) << c.source << " gave " << found->string();
        }
    }
}

// The companion is read only for a dual recording; a shorter one freezes on
// its last frame, and one that cannot be read fails the export.
TEST_F(SecondaryVideoTest, ReadOnlyForADualRecordingAndFrozenOnItsLastFrame) {
    testing::GeneratedMovie movie;
    movie.frames = 15;  // 0.5 s
    const fs::path companion = folder() / "Phone.mp4";
    testing::writeGeneratedMovie(companion, movie);
    const fs::path source = folder() / "Take.mp4";

    ExportSettings settings;
    settings.secondaryVideoURL = companion;
    // Take.mp4 is never written, and the call gets only its path.
    EXPECT_EQ(openSecondaryVideo(settings, source, 0, 3), nullptr) << "not a dual recording";

    settings.dualVideoSettings = DualVideoSettings{};
    const std::unique_ptr<SourceFrameReader> reader = openSecondaryVideo(settings, source, 0, 3);
    ASSERT_NE(reader, nullptr);
    // At 30 fps, 0.2 s is frame 6. 2.5 s is past the 15-frame movie, so the reader gives its last
    // frame, index 14.
    EXPECT_EQ(testing::frameIndexOf(reader->frameAt(0.2)), 6);
    EXPECT_EQ(testing::frameIndexOf(reader->frameAt(2.5)), 14);

    settings.secondaryVideoURL = touch("Broken.mp4");
    // The one-byte file cannot be opened as a movie, which throws instead of returning null.
    EXPECT_THROW(openSecondaryVideo(settings, source, 0, 3), platform::MediaError);
}

}  // namespace
}  // namespace kestrova
