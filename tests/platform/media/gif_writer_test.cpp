#include "platform/media/gif_writer.h"
#include "platform/media/media_error.h"
#include "media_probe.h"
#include "support/decoded_gif.h"

#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova::platform {
namespace {

// A frame whose top and bottom halves have the given colours.
VideoFrame twoColourFrame(int width, int height, QRgb top, QRgb bottom, double time) {
    VideoFrame frame = testing::solidFrame(width, height, 0, 0, 0, time);
    for (int y = 0; y < height; ++y) {
        const QRgb colour = y < height / 2 ? top : bottom;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = frame.data() + size_t(y) * size_t(frame.stride()) + 4 * size_t(x);
            p[0] = uint8_t(qBlue(colour));
            p[1] = uint8_t(qGreen(colour));
            p[2] = uint8_t(qRed(colour));
        }
    }
    return frame;
}

class GifWriterTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return std::filesystem::path(dir_.path().toStdString()) / name; }

    QTemporaryDir dir_;
};

TEST_F(GifWriterTest, TimesFramesInCentisecondsAndGivesASkippedFramesTimeToTheOneBefore) {
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    GifWriter writer({file("timed.gif"), kWidth, kHeight, true});
    // 15 frames per second, the fourth one skipped: starts 0, 7, 13, (20), 27, 33.
    for (const int i : {0, 1, 2, 4, 5}) {
        EXPECT_TRUE(writer.append(twoColourFrame(kWidth, kHeight, qRgb(17 * i, 0, 0), qRgb(0, 0, 255), i / 15.0)));
    }
    writer.finish(6 / 15.0);
    EXPECT_EQ(writer.framesWritten(), 5);

    EXPECT_EQ(testing::gifDelays(testing::decodedGif(file("timed.gif"), kWidth, kHeight)), (std::vector<int64_t>{7, 6, 14, 6, 7}));
    const auto probe = testing::ffprobe(file("timed.gif"));
    const auto streams = testing::probeStreams(probe, "video");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["codec_name"], "gif");
    EXPECT_EQ(streams[0]["nb_read_frames"], "5");
}

TEST_F(GifWriterTest, LeavesOutFramesLessThanTwoCentisecondsApart) {
    GifWriter writer({file("fast.gif"), 32, 32, true});
    std::vector<bool> kept;
    for (int i = 0; i < 7; ++i) kept.push_back(writer.append(testing::solidFrame(32, 32, 0, 0, uint8_t(30 * i), i / 60.0)));
    writer.finish(7 / 60.0);
    // At 60 fps the frames would start at 0, 2, 3, 5, 7, 8, 10 cs.
    EXPECT_EQ(kept, (std::vector<bool>{true, true, false, true, true, false, true}));
    EXPECT_EQ(testing::gifDelays(testing::decodedGif(file("fast.gif"), 32, 32)), (std::vector<int64_t>{2, 3, 2, 3, 2}));
}

TEST_F(GifWriterTest, LoopsForeverOrPlaysOnceWithoutALoopExtension) {
    for (const bool loopForever : {true, false}) {
        const std::filesystem::path gif = file(loopForever ? "forever.gif" : "once.gif");
        GifWriter writer({gif, 16, 16, loopForever});
        writer.append(testing::solidFrame(16, 16, 255, 0, 0, 0));
        writer.append(testing::solidFrame(16, 16, 0, 255, 0, 0.5));
        writer.finish(1.0);
        EXPECT_EQ(testing::fileContainsBox(gif, "NETSCAPE2.0"), loopForever);
    }
    EXPECT_THROW(GifWriter({file("empty.gif"), 16, 16, true}).finish(1.0), MediaError) << "a GIF needs a frame";
}

TEST_F(GifWriterTest, EachFrameGetsItsOwnPalette) {
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    const std::vector<std::pair<QRgb, QRgb>> halves = {
        {qRgb(220, 20, 20), qRgb(20, 20, 220)},
        {qRgb(20, 200, 40), qRgb(20, 20, 220)},  // the same lower half under another top colour
        {qRgb(250, 250, 250), qRgb(90, 60, 30)},
    };
    GifWriter writer({file("palettes.gif"), kWidth, kHeight, true});
    for (size_t i = 0; i < halves.size(); ++i) {
        writer.append(twoColourFrame(kWidth, kHeight, halves[i].first, halves[i].second, 0.1 * double(i)));
    }
    writer.finish(0.3);

    const auto frames = testing::decodedGif(file("palettes.gif"), kWidth, kHeight);
    ASSERT_EQ(frames.size(), halves.size());
    for (size_t i = 0; i < halves.size(); ++i) {
        for (const auto& [y, colour] : {std::pair{kHeight / 4, halves[i].first}, std::pair{3 * kHeight / 4, halves[i].second}}) {
            const uint8_t* p = frames[i].rgb.data() + (size_t(y) * kWidth + kWidth / 2) * 3;
            EXPECT_NEAR(p[0], qRed(colour), 4) << "frame " << i << " row " << y;
            EXPECT_NEAR(p[1], qGreen(colour), 4) << "frame " << i << " row " << y;
            EXPECT_NEAR(p[2], qBlue(colour), 4) << "frame " << i << " row " << y;
        }
    }
}

}  // namespace
}  // namespace kestrova::platform
