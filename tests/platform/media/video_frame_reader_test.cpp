/*
 * Tests VideoFrameReader against one generated movie of 45 frames at 30 per second with a key
 * frame every 8 frames, written once per suite into a temporary directory and shared by every
 * test. frameIndexOf turns a decoded frame back into its index, so each test checks which frame a
 * call returns: next() in order, frameAt at any time, advanceTo only forward, seek then next, and
 * firstFrameFrom in both threading modes. Two more tests cover a quarter-turned movie and files
 * that must throw MediaError.
 */
#include "platform/media/frame_image.h"
#include "platform/media/media_error.h"
#include "platform/media/movie_writer.h"
#include "platform/media/video_frame_reader.h"
#include "platform/media/media_probe.h"
#include "support/generated_media.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace kestrova::platform {
namespace {

// 45 frames at 30 per second last 1.5 s; frame i starts at i/30 s, so the last, index 44, starts
// at 44/30 s and later times clamp to it.
constexpr int kFrames = 45;
constexpr int kRate = 30;

using testing::frameIndexOf;

// The directory is a static pointer because the suite-level hooks are static; deleting the
// QTemporaryDir in TearDownTestSuite removes it and every file written into it.
class VideoFrameReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        testing::GeneratedMovie spec;
        spec.frameRate = kRate;
        spec.frames = kFrames;
        // With key frames at 0, 8, 16 and so on, most target frames lie between key frames and
        // must be decoded on from the key frame before them.
        spec.keyFrameInterval = 8;
        testing::writeGeneratedMovie(movie(), spec);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Paths are valid only between SetUpTestSuite and TearDownTestSuite, since dir_ is null
    // outside them.
    static std::filesystem::path file(const char* name) { return std::filesystem::path(dir_->path().toStdString()) / name; }
    static std::filesystem::path movie() { return file("indexed.mp4"); }

    static QTemporaryDir* dir_;
};
QTemporaryDir* VideoFrameReaderTest::dir_ = nullptr;

TEST_F(VideoFrameReaderTest, ReadsEveryFrameInOrderThenEnds) {
    VideoFrameReader reader(movie());
    EXPECT_EQ(reader.track().codedWidth, 160);
    EXPECT_NEAR(reader.track().frameRate, kRate, 0.01);
    EXPECT_EQ(reader.frameWidth(), 160);
    EXPECT_EQ(reader.frameHeight(), 120);
    for (int i = 0; i < kFrames; ++i) {
        const std::optional<VideoFrame> frame = reader.next();
        ASSERT_TRUE(frame) << "frame " << i;
        EXPECT_EQ(frame->format(), PixelFormat::bgra);
        EXPECT_EQ(frame->width(), 160);
        EXPECT_NEAR(frame->time(), double(i) / kRate, 1e-4);
        EXPECT_EQ(frameIndexOf(*frame), i);
    }
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.next()) << "the end stays the end";
}

TEST_F(VideoFrameReaderTest, FrameAtReturnsTheFrameShownAtEachTimeInAnyOrder) {
    // Forward steps, a step back, a jump across several key frames, exact
    // frame boundaries, times before the start and after the end.
    struct Case {
        double time;
        int index;
    };
    // Worked cases: 9/30 - 1e-3 falls just before frame 9 starts, so frame 8 is shown; 41.5/30 is
    // mid frame 41; -1.0 clamps to frame 0 and 99.0 to frame 44.
    const Case cases[] = {
        {0.0, 0},           {0.01, 0},           {1.0 / 30, 1},        {0.1, 3},     {0.12, 3},
        {9.0 / 30 - 1e-3, 8}, {9.0 / 30, 9},     {5.0 / 30 + 1e-3, 5}, {40.0 / 30, 40}, {41.5 / 30, 41},
        {0.5, 15},          {-1.0, 0},           {1.0, 30},           {99.0, kFrames - 1}, {17.0 / 30, 17},
    };
    VideoFrameReader reader(movie());
    for (const Case& c : cases) {
        const std::optional<VideoFrame> frame = reader.frameAt(c.time);
        ASSERT_TRUE(frame) << "at " << c.time;
        EXPECT_EQ(frameIndexOf(*frame), c.index) << "at " << c.time;
        EXPECT_NEAR(frame->time(), double(c.index) / kRate, 1e-4) << "at " << c.time;
    }
}

TEST_F(VideoFrameReaderTest, AdvanceToOnlyMovesForward) {
    VideoFrameReader reader(movie());
    // Before the first frame, the first; then forward over key frames without
    // seeking; a time behind keeps the frame held.
    const std::pair<double, int> steps[] = {{-0.5, 0}, {0.1, 3}, {1.0, 30}, {0.2, 30}, {1.0 / 30 * 31, 31},
                                            {99, kFrames - 1}};
    // After reaching frame 30 at 1.0, the step to 0.2 lies behind and still yields frame 30; 31/30
    // then moves on to frame 31.
    for (const auto& [time, index] : steps) {
        const std::optional<VideoFrame> frame = reader.advanceTo(time);
        ASSERT_TRUE(frame) << "at " << time;
        EXPECT_EQ(frameIndexOf(*frame), index) << "at " << time;
    }
}

TEST_F(VideoFrameReaderTest, SeekPositionsNextOnTheFrameShownThenContinues) {
    VideoFrameReader reader(movie());
    for (const double target : {1.2, 0.2, 0.27, 1.2}) {
        reader.seek(target);
        // The 1e-6 keeps a product that lands a hair under a whole number on that frame; 0.27 * 30
        // = 8.1 gives frame 8.
        const int expected = int(std::floor(target * kRate + 1e-6));
        for (int i = expected; i < expected + 3; ++i) {
            const std::optional<VideoFrame> frame = reader.next();
            ASSERT_TRUE(frame);
            EXPECT_EQ(frameIndexOf(*frame), i) << "after a seek to " << target;
        }
    }
    // A seek past the end leaves only frame 44 for next().
    reader.seek(100);
    ASSERT_TRUE(reader.next());
    EXPECT_FALSE(reader.next()) << "a seek past the end leaves the last frame, then the end";
}

TEST_F(VideoFrameReaderTest, FirstFrameFromIsTheFirstAtOrAfterTheTimeInEitherThreading) {
    struct Case {
        double time;
        int index;
    };
    // firstFrameFrom rounds up: 0.01 gives frame 1, not 0, and 10.5/30 gives 11; 10/30 - 5e-5
    // still counts as frame 10's start.
    const Case cases[] = {
        {0.0, 0}, {0.01, 1}, {10.0 / 30, 10}, {10.0 / 30 - 5e-5, 10}, {10.5 / 30, 11}, {-1.0, 0}, {99.0, kFrames - 1},
        {5.0 / 30, 5},  // back before the previous answer
    };
    for (const bool frameThreads : {true, false}) {
        VideoFrameReaderOptions options;
        options.frameThreads = frameThreads;
        VideoFrameReader reader(movie(), options);
        for (const Case& c : cases) {
            const std::optional<VideoFrame> frame = reader.firstFrameFrom(c.time);
            ASSERT_TRUE(frame) << "at " << c.time;
            EXPECT_EQ(frameIndexOf(*frame), c.index) << "at " << c.time << ", frame threads " << frameThreads;
        }
        // The last case answered frame 5, so next() must continue with frame 6.
        const std::optional<VideoFrame> after = reader.next();
        ASSERT_TRUE(after);
        EXPECT_EQ(frameIndexOf(*after), 6) << "next() goes on after it";
    }
}

TEST_F(VideoFrameReaderTest, QuarterTurnedMovieComesOutUprightAndFitted) {
    // Red top-left quadrant, blue elsewhere, coded 160 x 120 with a clockwise quarter turn.
    MovieWriterSettings settings;
    settings.path = file("turned.mp4");
    settings.width = 160;
    settings.height = 120;
    // A clockwise quarter turn shows the coded 160 x 120 picture as 120 x 160: coded (x, y) lands
    // at (119 - y, x), so the red block x < 80, y < 60 covers x 60-119, y 0-79.
    settings.transform = VideoTransform::quarterTurn(1, 160, 120);
    // The single frame must not be dropped, or the reader would have nothing to decode.
    settings.dropWhenBusy = false;
    {
        MovieWriter writer(settings);
        writer.start();
        writer.startSession(0);
        VideoFrame frame = testing::solidFrame(160, 120, 0, 0, 255, 0);
        // Blue 0 and red 255 in BGRA order make the top-left 80 x 60 quadrant red.
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                uint8_t* p = frame.data() + y * frame.stride() + 4 * x;
                p[0] = 0, p[2] = 255;
            }
        }
        ASSERT_TRUE(writer.appendVideo(frame));
        writer.finish().waitForFinished();
    }
    const auto isRed = [](const QImage& image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qRed(p) > 200 && qBlue(p) < 60;
    };

    VideoFrameReader upright(settings.path);
    EXPECT_EQ(upright.frameWidth(), 120);
    EXPECT_EQ(upright.frameHeight(), 160);
    const std::optional<VideoFrame> frame = upright.next();
    ASSERT_TRUE(frame);
    const QImage image = imageOfFrame(*frame);
    ASSERT_EQ(image.size(), QSize(120, 160));
    EXPECT_TRUE(isRed(image, 100, 20)) << "the top-left corner turns to the top right";
    EXPECT_FALSE(isRed(image, 20, 20));
    EXPECT_FALSE(isRed(image, 100, 140));
    // FFmpeg's own tool turns it the same way.
    const std::vector<uint8_t> rgb = testing::firstFrameRgb(settings.path);
    ASSERT_EQ(rgb.size(), size_t(120 * 160 * 3));
    // In a 120-wide RGB row, (20 * 120 + 100) * 3 is the red byte of pixel (100, 20).
    EXPECT_GT(rgb[size_t((20 * 120 + 100) * 3)], 200);

    // Fitting 120 x 160 into 60 x 60 scales by 60/160 = 0.375, giving 45 x 60; the point (100, 20)
    // moves to about (38, 8).
    VideoFrameReader fitted(settings.path, {.fitWidth = 60, .fitHeight = 60});
    const std::optional<VideoFrame> small = fitted.next();
    ASSERT_TRUE(small);
    EXPECT_EQ(QSize(small->width(), small->height()), QSize(45, 60));
    EXPECT_TRUE(isRed(imageOfFrame(*small), 38, 8));

    // Without the transform the frame stays as coded, red at the top left.
    VideoFrameReader asCoded(settings.path, {.applyTransform = false});
    const std::optional<VideoFrame> coded = asCoded.next();
    ASSERT_TRUE(coded);
    EXPECT_EQ(QSize(coded->width(), coded->height()), QSize(160, 120));
    EXPECT_TRUE(isRed(imageOfFrame(*coded), 20, 20));
}

TEST_F(VideoFrameReaderTest, FilesThatAreNotReadableMoviesThrow) {
    {
        std::ofstream text(file("notes.mp4"));
        text << "not a movie";
    }
    // A movie whose only track is sound.
    QProcess ffmpeg;
    // The lavfi sine source writes a 0.2 s AAC file with no video track; the wait allows 30 s.
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.2", "-c:a", "aac",
                            QString::fromStdString(file("sound.m4a").string())});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_TRUE(std::filesystem::is_regular_file(file("sound.m4a")));
    // A missing file, a text file, a sound-only file and an empty path must each make the
    // constructor throw.
    for (const auto& path : {file("missing.mp4"), file("notes.mp4"), file("sound.m4a"), file("")}) {
        EXPECT_THROW(VideoFrameReader{path}, MediaError) << path;
    }
}

}  // namespace
}  // namespace kestrova::platform
