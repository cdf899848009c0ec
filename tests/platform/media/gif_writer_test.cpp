#include "platform/media/gif_writer.h"
#include "platform/media/media_error.h"
#include "media_probe.h"
#include "support/decoded_gif.h"
#include "support/ffprobe.h"

#include <QColor>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>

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
    const auto probe = testing::ffprobe(file("timed.gif"), {"-show_streams", "-count_frames"});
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

// The sizes of a GIF's frames as stored, in order.
std::vector<int> storedFrameSizes(const std::filesystem::path& gif) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "packet=size", "-of", "csv=p=0",
                            QString::fromStdString(gif.string())});
    probe.waitForFinished(60000);
    std::vector<int> sizes;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty()) sizes.push_back(line.trimmed().toInt());
    }
    return sizes;
}

// After the first frame, a frame holds only the rectangle that changed,
// its unchanged pixels transparent: what did not change is shown exactly as
// before, and a frame without a change still keeps its time.
TEST_F(GifWriterTest, OnlyTheChangedRectangleIsWrittenAndTheRestShowsThrough) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 120;
    // A picture of many colours under a small white square that moves right.
    const auto squareAt = [](int i) { return QRect(10 + 12 * std::min(i, 4), 50, 10, 10); };
    const auto frameAt = [&](int i) {
        VideoFrame frame = testing::solidFrame(kWidth, kHeight, 0, 0, 0, i / 10.0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = frame.data() + size_t(y) * size_t(frame.stride()) + 4 * size_t(x);
                const bool white = squareAt(i).contains(x, y);
                p[0] = white ? 255 : uint8_t(x * y % 256);
                p[1] = white ? 255 : uint8_t(y * 2);
                p[2] = white ? 255 : uint8_t(x * 255 / kWidth);
            }
        }
        return frame;
    };
    GifWriter writer({file("moving.gif"), kWidth, kHeight, true});
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(writer.append(frameAt(i)));  // the last one as the one before
    writer.finish(0.7);

    const auto frames = testing::decodedGif(file("moving.gif"), kWidth, kHeight);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(testing::gifDelays(frames), (std::vector<int64_t>{10, 10, 10, 10, 10, 20}));
    for (size_t i = 0; i < frames.size(); ++i) {
        const VideoFrame expected = frameAt(int(i));
        // Where the square has been: written again since the first frame.
        QRect visited;
        for (int k = 0; k <= int(i); ++k) visited = visited.united(squareAt(k));
        double error = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* got = frames[i].rgb.data() + (size_t(y) * kWidth + size_t(x)) * 3;
                const uint8_t* first = frames[0].rgb.data() + (size_t(y) * kWidth + size_t(x)) * 3;
                const uint8_t* want = expected.data() + size_t(y) * size_t(expected.stride()) + 4 * size_t(x);
                for (int c = 0; c < 3; ++c) error += std::abs(int(got[c]) - int(want[2 - c]));
                if (!visited.contains(x, y)) {
                    ASSERT_EQ(std::memcmp(got, first, 3), 0) << "frame " << i << " changed at " << x << ", " << y;
                }
            }
        }
        // 256 colours for a picture of thousands: close, not exact.
        EXPECT_LT(error / (kWidth * kHeight * 3), 16) << "frame " << i << " is the picture appended";
        const uint8_t* square = frames[i].rgb.data() + (size_t(55) * kWidth + size_t(squareAt(int(i)).x() + 5)) * 3;
        EXPECT_GE(square[0] + square[1] + square[2], 3 * 245) << "frame " << i;
    }
    const std::vector<int> sizes = storedFrameSizes(file("moving.gif"));
    ASSERT_EQ(sizes.size(), 6u);
    for (size_t i = 1; i < sizes.size(); ++i) EXPECT_LT(sizes[i] * 20, sizes[0]) << "frame " << i;
}

// Small changes are not written again, yet what shows never strays further
// than the tolerance from the frame appended: a picture of a few colours far
// apart (so that quantising keeps them exactly) moves, then brightens by one step a
// frame, which a pixel compared with the frame before instead of with what
// shows would follow further and further behind. Its colours are too far
// apart for the LZW coder to write one for another (kGifSourceTolerance):
// what shows is the colour appended or, left out, the one shown before.
TEST_F(GifWriterTest, ShowsEveryFrameWithinTheColourToleranceWhileSmallChangesAreNotWritten) {
    constexpr int kWidth = 96;
    constexpr int kHeight = 64;
    constexpr int kMoves = 4;
    constexpr int kFades = 12;
    const auto frameAt = [&](int i) {
        VideoFrame frame = testing::solidFrame(kWidth, kHeight, 0, 0, 0, i / 10.0);
        const int shift = 3 * std::min(i, kMoves - 1);
        const int brighter = std::max(i - (kMoves - 1), 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int stripe = (x + shift) / 8 % 12;
                uint8_t* p = frame.data() + size_t(y) * size_t(frame.stride()) + 4 * size_t(x);
                p[0] = uint8_t(40 + 60 * (stripe % 4) + brighter);
                p[1] = uint8_t(200 - 50 * (stripe / 4) + brighter);
                p[2] = uint8_t((y < kHeight / 2 ? 60 : 120) + brighter);
            }
        }
        return frame;
    };
    GifWriter writer({file("fading.gif"), kWidth, kHeight, true});
    for (int i = 0; i < kMoves + kFades; ++i) EXPECT_TRUE(writer.append(frameAt(i)));
    writer.finish((kMoves + kFades) / 10.0);

    const auto frames = testing::decodedGif(file("fading.gif"), kWidth, kHeight);
    ASSERT_EQ(frames.size(), size_t(kMoves + kFades));
    EXPECT_EQ(testing::gifDelays(frames), std::vector<int64_t>(kMoves + kFades, 10));
    for (size_t i = 0; i < frames.size(); ++i) {
        const VideoFrame expected = frameAt(int(i));
        int worst = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* got = frames[i].rgb.data() + (size_t(y) * kWidth + size_t(x)) * 3;
                const uint8_t* want = expected.data() + size_t(y) * size_t(expected.stride()) + 4 * size_t(x);
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(got[c]) - int(want[2 - c])));
            }
        }
        EXPECT_LE(worst, kGifColourTolerance) << "frame " << i;
    }
    // Brightening by one step a frame is written again only every few
    // frames; the frames between are stored as nothing changed.
    const std::vector<int> sizes = storedFrameSizes(file("fading.gif"));
    ASSERT_EQ(sizes.size(), frames.size());
    const auto tiny = std::count_if(sizes.begin() + kMoves, sizes.end(), [&](int size) { return size * 20 < sizes[0]; });
    EXPECT_GE(tiny, kFades / 2);
}

// The process's address space now, in bytes.
size_t addressSpaceInUse() {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * size_t(sysconf(_SC_PAGESIZE));
}

// Appends a frame to a GIF with a few MB of address space to spare, not
// the 12 MB of the frame's changed pixels; exits with 0 and the error's text
// if that fails as a MediaError.
[[noreturn]] void appendWithoutMemory(const std::filesystem::path& gif) {
    constexpr int kWidth = 2048;
    constexpr int kHeight = 1536;
    GifWriter writer({gif, kWidth, kHeight, true});
    const VideoFrame frame = testing::solidFrame(kWidth, kHeight, 10, 20, 30, 0);
    rlimit tight{};
    getrlimit(RLIMIT_AS, &tight);
    tight.rlim_cur = addressSpaceInUse() + (4 << 20);
    setrlimit(RLIMIT_AS, &tight);
    try {
        writer.append(frame);
    } catch (const MediaError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::_Exit(0);
    }
    std::_Exit(1);
}

// A frame the GIF has no memory for fails as a failure to write the GIF
// (which the export reports), not with an exception its callers do not
// expect. In a process of its own, whose memory is not yet spread over
// earlier tests' freed blocks.
TEST_F(GifWriterTest, AFrameWithoutMemoryForItFailsAsAMediaError) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocators reserve their memory up front";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(appendWithoutMemory(file("big.gif")), ::testing::ExitedWithCode(0), "Not enough memory to write");
}

}  // namespace
}  // namespace kestrova::platform
