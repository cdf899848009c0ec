/*
 * Checks the arithmetic behind an export's output size and its encoder settings. The tests cover
 * the canvas size from the source, zoom and settings, and the helpers that round sizes to even.
 * They also cover the video bit rate, the key-frame interval, and how many encoder threads and
 * render workers a size allows. Each test runs a table of inputs and expected values through the
 * function.
 */
#include "export/export_encoding.h"
#include "export/export_output_size.h"
#include "rendering/export_settings.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// A white solid background with the given padding.
ExportSettings framed(double padding) {
    ExportSettings settings;
    settings.background = ExportBackground::solidColor(Qt::white);
    settings.padding = padding;
    return settings;
}

TEST(ExportOutputSize, FollowsTheSourceTargetCanvasAndScale) {
    ExportSettings keep;
    keep.preserveSourceResolution = true;
    ExportSettings target720;
    target720.targetResolution = QSize(1280, 720);
    ExportSettings square1080 = target720;
    square1080.targetResolution = QSize(1920, 1080);
    square1080.canvasAspectRatio = 1.0;
    ExportSettings square;
    square.canvasAspectRatio = 1.0;
    ExportSettings phone = framed(0.2);
    phone.deviceFrameType = DeviceFrameType::iphone17Pro;
    ExportSettings tenth;
    tenth.outputScale = 0.1;
    ExportSettings half;
    half.outputScale = 0.5;
    ExportSettings almostWhole;
    almostWhole.outputScale = 0.9995;

    struct Case {
        const char* name;
        const ExportSettings& settings;
        QSizeF source;
        double zoom;
        QSizeF expected;
    };
    const ExportSettings padded = framed(0.2);
    const ExportSettings overPadded = framed(2.5);
    // Padding 0.2 grows 1920 × 1080 to 2088 × 1174, while padding 2.5 falls back to the source. A
    // zoom above 1 ignores both the target and the output scale. Scale 0.1 is raised to 0.2,
    // giving 384 × 216, and halving 1918 × 1078 gives 959 × 539, which is expected as 958 × 538.
    const Case cases[] = {
        {"odd source kept, rounded up to even", keep, {1919, 1079}, 1, {1920, 1080}},
        {"padded canvas grows around the video", padded, {1920, 1080}, 1, {2088, 1174}},
        {"padding beyond the frame keeps the source, with even sides", overPadded, {1919, 1079}, 1, {1920, 1080}},
        {"target fitted", target720, {1920, 1080}, 1, {1280, 720}},
        {"target never enlarges", target720, {640, 480}, 1, {640, 480}},
        {"target cut to the aspect", square1080, {1920, 1080}, 1, {1080, 1080}},
        {"zoom ignores the target, the aspect expands", square, {1920, 1080}, 1.5, {1920, 1920}},
        {"device bezel inside the padding", phone, {1000, 2000}, 1, {1158, 2222}},
        {"output scale floor 0.2", tenth, {1920, 1080}, 1, {384, 216}},
        {"output scale halves to even", half, {1918, 1078}, 1, {958, 538}},
        {"output scale near 1 leaves the size", almostWhole, {1920, 1080}, 1, {1920, 1080}},
        {"zoom ignores the output scale", half, {1920, 1080}, 2, {1920, 1080}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exportOutputSize(c.source, c.zoom, c.settings), c.expected) << c.name;
    }
}

TEST(ExportOutputSize, SizeFunctionsRoundUpToEven) {
    // An aspect within a tiny margin of the size's own leaves the size alone, 1001 square goes up
    // to 1002, and aspect 0 returns the size unchanged.
    EXPECT_EQ(expandSizeToAspect({1000, 1000}, 1.00005), QSizeF(1000, 1000));
    EXPECT_EQ(expandSizeToAspect({1001, 1001}, 1.0), QSizeF(1002, 1002));
    EXPECT_EQ(expandSizeToAspect({1001, 1001}, 0), QSizeF(1001, 1001));
    // 9/16 at 1920 wide needs a height of 3413.33, which is rounded up to 3414.
    EXPECT_EQ(expandSizeToAspect({1920, 1080}, 9.0 / 16), QSizeF(1920, 3414));
    // A size inside the bounds is not enlarged, only made even; 3840 × 2160 fitted in 1280 × 1280
    // keeps its shape at 1280 × 720.
    EXPECT_EQ(fitSizeWithin({1921, 1081}, {4000, 4000}), QSizeF(1922, 1082));
    EXPECT_EQ(fitSizeWithin({3840, 2160}, {1280, 1280}), QSizeF(1280, 720));
}

TEST(ExportEncoding, BitRateAndKeyFrameInterval) {
    struct Case {
        int fps;
        double width, height;
        bool zoomed, sourcePixel, hevc;
        int64_t expected;
    };
    // Source pixels raise 1080p30 from 12 to 16 million, 6 million is the floor, and the HEVC 4K60
    // case stops at 80 million.
    const Case cases[] = {
        {30, 1920, 1080, false, false, false, 12'000'000},
        {30, 1920, 1080, false, true, false, 16'000'000},
        {60, 1920, 1080, true, false, true, 21'600'000},
        {30, 1280, 720, false, false, false, 6'000'000},   // raised to the minimum
        {10, 640, 480, false, false, false, 6'000'000},    // floor × 0.75, raised
        {60, 640, 480, false, false, false, 8'400'000},
        {60, 3840, 2160, true, false, true, 80'000'000},   // capped
        {60, 3840, 2160, true, true, false, 120'000'000},
        {30, 2560, 1440, false, false, true, 14'222'222},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(videoBitrate(c.fps, c.width, c.height, c.zoomed, c.sourcePixel, c.hevc), c.expected)
            << c.width << "x" << c.height << "@" << c.fps;
    }
    // Unzoomed, 120 frames at 30 fps is a key frame every 4 seconds; zoomed, it is every 2 seconds
    // (60 frames at 30 fps, 20 at 10 fps).
    EXPECT_EQ(keyFrameInterval(30, false), 120);
    EXPECT_EQ(keyFrameInterval(30, true), 60);
    EXPECT_EQ(keyFrameInterval(10, true), 20);
}

// Frame threads while the encoder's memory holds at least four of them, with
// two threads choosing frame types ahead; beyond, eight threads that share
// each frame (and choose with it).
TEST(ExportEncoding, EncoderThreadsShareFramesOnceTheirOwnFramesWouldNotFit) {
    struct Case {
        double width;
        double height;
        int threads;
        bool sliced;
        int lookahead;
    };
    // Up to 2560 × 1440, the threads keep their own frames with two frames of lookahead. From 2880
    // × 1620, eight sliced threads run with no lookahead, and 0 × 0 counts as small.
    const Case cases[] = {
        {640, 360, 8, false, 2},
        {2088, 1174, 6, false, 2},
        {2400, 1350, 4, false, 2},
        {2560, 1440, 4, false, 2},
        {2880, 1620, 8, true, 0},
        {4174, 2348, 8, true, 0},
        {0, 0, 8, false, 2},
    };
    for (const Case& c : cases) {
        const EncoderThreads threads = exportEncoderThreads(c.width, c.height);
        EXPECT_EQ(threads.count, c.threads) << c.width << "x" << c.height;
        EXPECT_EQ(threads.sliced, c.sliced) << c.width << "x" << c.height;
        EXPECT_EQ(threads.lookahead, c.lookahead) << c.width << "x" << c.height;
    }
}

// Workers draw on all processors but one, as many as their pictures' memory
// allows at the output's size, and never none.
TEST(ExportEncoding, WorkersAreBoundedByTheProcessorsAndTheirPicturesMemory) {
    struct Case {
        double width;
        double height;
        int processors;
        int expected;
    };
    // Eight processors give 7 workers at 720p but only 2 at 4K, one or two processors give 1, and
    // 0 × 0 is bounded by the processors alone.
    const Case cases[] = {
        {1280, 720, 8, 7},
        {1280, 720, 32, 13},  // the memory's bound
        {2088, 1174, 8, 4},
        {4174, 2348, 8, 2},
        {3840, 2160, 8, 2},
        {16384, 16384, 8, 2},
        {2088, 1174, 2, 1},
        {2088, 1174, 1, 1},
        {0, 0, 8, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exportWorkers(c.width, c.height, c.processors), c.expected)
            << c.width << "x" << c.height << " on " << c.processors;
    }
}

}  // namespace
}  // namespace kestrova
