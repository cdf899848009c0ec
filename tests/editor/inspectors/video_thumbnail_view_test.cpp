/*
 * Tests for the view that shows a still from a video at a given time. A fixture writes a generated
 * 60-frame 1920×1080 movie into a temporary folder. Each test waits on the shared thumbnail
 * generator's asynchronous results, identifying which frame arrived by the colour at the image
 * centre. The tests cover the placeholder state, stale results after a time change, and a file
 * that cannot be decoded.
 */
#include "editor/inspectors/video_thumbnail_view.h"
#include "platform/media/thumbnail_generator.h"
#include "support/generated_media.h"
#include "support/test_environment.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

// Reads the centre pixel and quantises red and green in steps of 8, with green weighted by 32. For
// example, red 240 and green 0 give 30 + 0 = 30.
int indexShownBy(const QImage& image) {
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    return int(std::lround(qRed(centre) / 8.0)) + 32 * int(std::lround(qGreen(centre) / 8.0));
}

// `dir` is declared before `video`, so the folder exists when the path is built; the movie is
// written in the constructor body, after both are initialised.
struct VideoThumbnailViewTest : ::testing::Test {
    VideoThumbnailViewTest() {
        testing::GeneratedMovie movie;
        movie.width = 1920;
        movie.height = 1080;
        movie.frames = 60;
        testing::writeGeneratedMovie(video, movie);
    }

    QTemporaryDir dir;
    std::filesystem::path video = std::filesystem::path(dir.path().toStdString()) / "recording.mp4";
};

TEST_F(VideoThumbnailViewTest, ShowsAPlaceholderUntilTheStillArrives) {
    VideoThumbnailView view(video, 1.0);
    view.resize(200, 120);
    view.show();
    EXPECT_TRUE(view.thumbnail().isNull());
    EXPECT_TRUE(view.isWaiting());
    ASSERT_TRUE(testing::waitUntil([&] { return !view.thumbnail().isNull(); }));
    // 400×225 keeps the 16:9 shape of the 1920×1080 source.
    EXPECT_EQ(view.thumbnail().size(), QSize(400, 225));
    EXPECT_EQ(indexShownBy(view.thumbnail()), 30);
    // The still fills the view.
    EXPECT_EQ(indexShownBy(view.grab().toImage()), 30);
}

TEST_F(VideoThumbnailViewTest, OnlyTheLatestTimeIsShown) {
    // The later time is answered at once from the cache; the earlier one
    // still decodes, and its answer comes last.
    std::optional<platform::ThumbnailGenerator::Result> warm;
    // Generating 1.5 s first puts that still in the shared generator's cache before the view
    // exists.
    platform::ThumbnailGenerator::shared().generate(video, 1.5, [&](const auto& result) { warm = result; });
    ASSERT_TRUE(testing::waitUntil([&] { return warm.has_value(); }));

    VideoThumbnailView view(video, 0.2);
    QSignalSpy shown(&view, &VideoThumbnailView::thumbnailChanged);
    view.setTime(1.5);
    ASSERT_TRUE(testing::waitUntil([&] { return shown.count() == 1; }));
    // Waiting for the generator to go idle and then spinning the event loop gives the 0.2 s result
    // time to be delivered, so a count still at one means it was ignored.
    platform::ThumbnailGenerator::shared().waitUntilIdle();
    testing::spinEventLoop(std::chrono::milliseconds(30));
    EXPECT_EQ(shown.count(), 1) << "the late answer for 0.2 s is dropped";
    EXPECT_EQ(indexShownBy(view.thumbnail()), 45);
}

TEST_F(VideoThumbnailViewTest, AnUnreadableVideoKeepsThePlaceholderAndSaysWhy) {
    const std::filesystem::path junk = std::filesystem::path(dir.path().toStdString()) / "junk.mp4";
    // A file holding only text, so decoding fails.
    std::ofstream(junk) << "not a movie";
    ::testing::internal::CaptureStdout();
    VideoThumbnailView view(junk, 0);
    QSignalSpy failed(&view, &VideoThumbnailView::thumbnailFailed);
    ASSERT_TRUE(testing::waitUntil([&] { return failed.count() == 1; }));
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Failed to generate thumbnail: "), std::string::npos) << output;
    EXPECT_TRUE(view.thumbnail().isNull());
}

}  // namespace
}  // namespace kestrova
