/*
 * Tests orientedVideoSize, which swaps width and height for quarter-turn transforms, and
 * loadOrientedVideoSize, which reads the size from track info or from a file. The file case writes
 * a turned movie with MovieWriter and then probes it.
 */
#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"
#include "platform/media/movie_writer.h"
#include "recording/oriented_video_size.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using platform::VideoTransform;

TEST(OrientedVideoSizeTest, QuarterTurnsExchangeWidthAndHeight) {
    const struct {
        VideoTransform transform;
        QSizeF expected;
    } cases[] = {
        {VideoTransform{}, {1920, 1080}},
        {VideoTransform{0, 1, -1, 0, 1080, 0}, {1080, 1920}},
        {VideoTransform{0, -1, 1, 0, 0, 1920}, {1080, 1920}},
        {VideoTransform{-1, 0, 0, -1, 1920, 1080}, {1920, 1080}},  // half turn
        {VideoTransform{0.005, 0, 0, 0.005, 0, 0}, {1080, 1920}},  // a strong shrink counts as a turn
        {VideoTransform{0.01, 0, 0, 0.01, 0, 0}, {1920, 1080}},    // 0.01 itself is not small
        {VideoTransform{0.005, 0, 0, 1, 0, 0}, {1920, 1080}},
    };
    for (const auto& c : cases) EXPECT_EQ(orientedVideoSize(QSizeF(1920, 1080), c.transform), c.expected);
}

TEST(OrientedVideoSizeTest, UnknownEncodedSizeFallsBackToTheNaturalSize) {
    platform::VideoTrackInfo track;
    track.naturalSize = QSizeF(640, 480);
    track.transform = VideoTransform::quarterTurn(1, 640, 480);
    // With no coded size, the natural 640 x 480 is turned to 480 x 640.
    EXPECT_EQ(loadOrientedVideoSize(track), QSizeF(480, 640));
    track.codedWidth = 320;
    track.codedHeight = 240;
    // Once a coded size is set it replaces the natural size, so the turned result is 240 x 320.
    EXPECT_EQ(loadOrientedVideoSize(track), QSizeF(240, 320));
}

TEST(OrientedVideoSizeTest, ReadsTheRotationOfAWrittenMovie) {
    QTemporaryDir dir;
    const std::filesystem::path path = dir.path().toStdString() + "/turned.mp4";
    platform::MovieWriterSettings settings;
    settings.path = path;
    settings.width = 320;
    settings.height = 180;
    // A quarter turn the other way still swaps the 320 x 180 frame to 180 x 320.
    settings.transform = VideoTransform::quarterTurn(-1, 320, 180);
    settings.dropWhenBusy = false;
    platform::MovieWriter writer(settings);
    writer.start();
    writer.startSession(0);
    writer.appendVideo(testing::solidFrame(320, 180, 10, 200, 10, 0));
    writer.finish().waitForFinished();

    EXPECT_EQ(loadOrientedVideoSize(path), QSizeF(180, 320));
    // Loading from a path that does not exist throws MediaError instead of returning a size.
    EXPECT_THROW(loadOrientedVideoSize(dir.path().toStdString() + "/missing.mp4"), platform::MediaError);
}

}  // namespace
}  // namespace kestrova
