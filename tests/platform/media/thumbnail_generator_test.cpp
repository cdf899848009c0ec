/*
 * Tests ThumbnailGenerator. makeThumbnail produces a still synchronously, at the first frame at or
 * after a given time, scaled into a box without enlarging and turned upright, and throws
 * MediaError on unreadable files. generate works asynchronously and calls back on the main thread.
 * Its results are cached until the file's modification time changes, and cancelled requests are
 * never answered. The generated movies encode each frame's index in its centre colour, which
 * indexShownBy decodes.
 */
#include "platform/media/media_error.h"
#include "platform/media/thumbnail_generator.h"
#include "support/generated_media.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fstream>

namespace kestrova::platform {
namespace {

std::filesystem::path writeMovie(const QTemporaryDir& dir, const char* name, testing::GeneratedMovie spec) {
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / name;
    testing::writeGeneratedMovie(path, spec);
    return path;
}

// Decodes index = round(red / 8) + 32 x round(green / 8); for example, red 240 and green 0 give
// 30.
int indexShownBy(const QImage& image) {
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    // Rounding after division by 8 tolerates small colour errors from encoding and scaling.
    return int(std::lround(qRed(centre) / 8.0)) + 32 * int(std::lround(qGreen(centre) / 8.0));
}

TEST(ThumbnailGeneratorTest, StillsFitTheBoxUprightAtTheFirstFrameFromTheTime) {
    QTemporaryDir dir;
    testing::GeneratedMovie wide;
    wide.width = 1920;
    wide.height = 1080;
    wide.frames = 30;
    const auto landscape = writeMovie(dir, "wide.mp4", wide);
    testing::GeneratedMovie turned;
    turned.frames = 30;
    turned.transform = VideoTransform::quarterTurn(1, turned.width, turned.height);
    const auto portrait = writeMovie(dir, "turned.mp4", turned);

    struct Case {
        const char* what;
        std::filesystem::path file;
        double time;
        QSize size;
        int index;
    };
    // 1920 x 1080 fits the box as 400 x 225, keeping 16:9. 10.2/30 falls between frames 10 and 11
    // and gives 11. Time 5 s is past the 1 s movie and gives its last frame, 29.
    const Case cases[] = {
        {"1920 x 1080 scaled into 400 x 225", landscape, 0, {400, 225}, 0},
        {"a frame's own time", landscape, 10.0 / 30, {400, 225}, 10},
        {"between frames: the next one", landscape, 10.2 / 30, {400, 225}, 11},
        {"past the end: the last frame", landscape, 5, {400, 225}, 29},
        {"a quarter-turned 160 x 120 track stands upright, never enlarged", portrait, 0, {120, 160}, 0},
    };
    for (const Case& c : cases) {
        const QImage still = ThumbnailGenerator::makeThumbnail(c.file, c.time);
        EXPECT_EQ(still.size(), c.size) << c.what;
        EXPECT_EQ(indexShownBy(still), c.index) << c.what;
    }
}

TEST(ThumbnailGeneratorTest, UnreadableFilesAreReportedNotShown) {
    QTemporaryDir dir;
    const std::filesystem::path junk = std::filesystem::path(dir.path().toStdString()) / "junk.mp4";
    std::ofstream(junk) << "not a movie";
    EXPECT_THROW(ThumbnailGenerator::makeThumbnail(junk, 0), MediaError);

    ThumbnailGenerator generator;
    std::optional<ThumbnailGenerator::Result> answer;
    // An unreadable file is reported through the callback as a null image with an error text, not
    // by throwing.
    generator.generate(junk, 0, [&](const ThumbnailGenerator::Result& result) { answer = result; });
    ASSERT_TRUE(testing::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->image.isNull());
    EXPECT_FALSE(answer->error.isEmpty());
}

TEST(ThumbnailGeneratorTest, AnswersOnTheMainThreadFromTheCacheAndNeverForCancelledRequests) {
    QTemporaryDir dir;
    const auto movie = writeMovie(dir, "movie.mp4", {});
    ThumbnailGenerator generator;
    std::vector<int> shown;
    const auto record = [&](const ThumbnailGenerator::Result& result) {
        EXPECT_TRUE(QThread::currentThread() == qApp->thread());
        shown.push_back(indexShownBy(result.image));
    };
    // 1.0 s at 30 fps is frame 30.
    generator.generate(movie, 1.0, record);
    // Cancelled at once, so only one answer should arrive.
    generator.generate(movie, 0.5, record)->cancel();
    ASSERT_TRUE(testing::waitUntil([&] { return shown.size() == 1; }));
    // Waiting until idle and then running the event loop gives any late callback for the cancelled
    // request a chance to arrive.
    generator.waitUntilIdle();
    testing::spinEventLoop(std::chrono::milliseconds(20));
    EXPECT_EQ(shown, std::vector<int>{30}) << "the cancelled request is never answered";

    // Once made, a still is answered again without reading the file, until
    // the file changes.
    const auto modified = std::filesystem::last_write_time(movie);
    // The file's content is replaced with junk but its modification time is restored, so a cached
    // still is still expected.
    std::ofstream(movie, std::ios::trunc) << "not a movie any more";
    std::filesystem::last_write_time(movie, modified);
    generator.generate(movie, 1.0, record);
    ASSERT_TRUE(testing::waitUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown.back(), 30);

    // A one-second newer modification time makes the cache entry stale, so the junk file is read
    // and fails.
    std::filesystem::last_write_time(movie, modified + std::chrono::seconds(1));
    std::optional<ThumbnailGenerator::Result> changed;
    generator.generate(movie, 1.0, [&](const ThumbnailGenerator::Result& result) { changed = result; });
    ASSERT_TRUE(testing::waitUntil([&] { return changed.has_value(); }));
    EXPECT_TRUE(changed->image.isNull()) << "the changed file is read again";
}

}  // namespace
}  // namespace kestrova::platform
