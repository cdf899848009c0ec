#include "platform/media/video_converter.h"

#include "platform/media/media_error.h"
#include "platform/media/video_frame_pool.h"
#include "support/same_planes.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace kestrova::platform {
namespace {

// 50 rows: three whole strips of the converter and a short one; 600
// columns: two whole tiles and a narrower one.
constexpr int kWidth = 600;
constexpr int kHeight = 50;

struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Picture = std::unique_ptr<AVFrame, FrameFree>;

// Rows and columns of a picture.
struct Area {
    PixelSpan rows;
    PixelSpan columns{0, kWidth};
};

VideoFrame noiseFrame(unsigned seed, int width = kWidth, int height = kHeight) {
    VideoFrame frame = VideoFrame::allocate(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
        for (int x = 0; x < width * 4; ++x) row[x] = x % 4 == 3 ? 255 : uint8_t(random());
    }
    return frame;
}

// A copy of `frame` with the pixels of `areas` taken from `other`.
VideoFrame withAreas(const VideoFrame& frame, const VideoFrame& other, std::initializer_list<Area> areas) {
    VideoFrame copy = VideoFrame::allocate(frame.width(), frame.height());
    std::memcpy(copy.data(), frame.data(), frame.byteCount());
    for (const Area& area : areas)
        for (int y = area.rows.first; y < area.rows.end; ++y)
            std::memcpy(copy.data() + size_t(y) * size_t(copy.stride()) + size_t(area.columns.first) * 4,
                        other.data() + size_t(y) * size_t(other.stride()) + size_t(area.columns.first) * 4,
                        size_t(area.columns.count()) * 4);
    return copy;
}

// What a conversion over a backdrop reads of a frame changed in `box`: the
// box grown to even rows and columns.
Area readOver(Area box, int width, int height) {
    const auto even = [](PixelSpan span, int size) {
        return span.isEmpty() ? span : PixelSpan{span.first & ~1, std::min(size, span.end + (span.end & 1))};
    };
    return {even(box.rows, height), even(box.columns, width)};
}

VideoFrame changed(VideoFrame frame, uint64_t stream, uint64_t sequence, Area area) {
    frame.setChange(FrameChange{stream, sequence, area.rows, area.columns});
    return frame;
}

// Whether an area of two YUV 4:2:0 pictures holds the same luma and chroma.
bool sameArea(const AVFrame& a, const AVFrame& b, Area area) {
    for (int y = area.rows.first; y < area.rows.end; ++y) {
        const int x = area.columns.first;
        if (std::memcmp(a.data[0] + y * a.linesize[0] + x, b.data[0] + y * b.linesize[0] + x,
                        size_t(area.columns.count())))
            return false;
        for (int plane : {1, 2}) {
            if (std::memcmp(a.data[plane] + y / 2 * a.linesize[plane] + x / 2,
                            b.data[plane] + y / 2 * b.linesize[plane] + x / 2, size_t(area.columns.count() / 2)))
                return false;
        }
    }
    return true;
}

Picture convertAlone(const VideoFrame& frame) {
    VideoConverter converter(kWidth, kHeight, AV_PIX_FMT_YUV420P);
    return Picture(converter.convertForEncoder(frame));
}

// A frame that follows the last one in its stream and tells what it changed
// gets that converted and keeps the rest from the last picture; any other
// frame is converted whole. Each second frame here also differs from the
// first where it does not own up to (`unclaimed`): a converter that trusted
// it wrongly would keep that part as it was.
TEST(VideoConverter, ConvertsOnlyWhatAFollowingFrameSaysItChanged) {
    const VideoFrame first = noiseFrame(1);
    const VideoFrame other = noiseFrame(2);
    struct Case {
        const char* name;
        VideoFrame second;
        Area claimed;
        Area unclaimed;
        bool trusted;
    };
    const VideoFrame middle = withAreas(first, other, {{{20, 30}}, {{44, 48}}});
    const VideoFrame bottom = withAreas(first, other, {{{0, 4}}, {{kHeight - 2, kHeight}}});
    // Columns 300-320 and 0-8 of the same rows; then the narrow tile at the right.
    const Area across{{20, 30}, {300, 320}};
    const Area left{{20, 30}, {0, 8}};
    const Area right{{20, 30}, {590, kWidth}};
    const VideoFrame columns = withAreas(first, other, {across, left, right});
    const Case cases[] = {
        {"follows, rows in the middle", changed(middle, 7, 2, {{20, 30}}), {{20, 30}}, {{44, 48}}, true},
        {"follows, the short strip at the bottom", changed(bottom, 7, 2, {{kHeight - 2, kHeight}}),
         {{kHeight - 2, kHeight}}, {{0, 4}}, true},
        {"follows, part of the width", changed(columns, 7, 2, across), across, left, true},
        {"follows, the narrow tile", changed(columns, 7, 2, right), right, across, true},
        {"follows, nothing changed", changed(other, 7, 2, {}), {}, {{0, kHeight}}, true},
        {"a frame between them was skipped", changed(middle, 7, 3, {{20, 30}}), {{20, 30}}, {{44, 48}}, false},
        {"another stream", changed(middle, 8, 2, {{20, 30}}), {{20, 30}}, {{44, 48}}, false},
        {"no change told", middle, {{20, 30}}, {{44, 48}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoConverter converter(kWidth, kHeight, AV_PIX_FMT_YUV420P);
        // The first picture is still held (as an encoder may) while the second is made.
        const Picture firstPicture(converter.convertForEncoder(changed(first, 7, 1, {{0, kHeight}})));
        const Picture secondPicture(converter.convertForEncoder(c.second));
        const Picture whole = convertAlone(c.second);
        EXPECT_TRUE(sameArea(*secondPicture, *whole, c.claimed));
        EXPECT_TRUE(sameArea(*secondPicture, c.trusted ? *firstPicture : *whole, c.unclaimed));
        EXPECT_TRUE(sameArea(*firstPicture, *convertAlone(first), {{0, kHeight}})) << "the held picture stays";
    }
}

TEST(VideoConverter, AFrameOfAnotherSizeIsScaledWhateverItSaysItChanged) {
    VideoConverter converter(kWidth, kHeight, AV_PIX_FMT_YUV420P);
    const Picture firstPicture(converter.convertForEncoder(changed(noiseFrame(1), 7, 1, {{0, kHeight}})));
    const VideoFrame larger = changed(noiseFrame(3, kWidth * 2, kHeight * 2), 7, 2, {});
    const Picture scaled(converter.convertForEncoder(larger));
    EXPECT_TRUE(sameArea(*scaled, *convertAlone(larger), {{0, kHeight}}));
    EXPECT_FALSE(sameArea(*scaled, *firstPicture, {{0, kHeight}}));
}

TEST(VideoConverter, Nv12RowsKeepTheirChromaAtEveryStrip) {
    // Luma and chroma that tell their row apart, in a frame of the target's size.
    VideoFrame frame = VideoFrame::allocate(kWidth, kHeight, PixelFormat::nv12);
    for (int y = 0; y < kHeight; ++y) std::memset(frame.data() + size_t(y) * size_t(frame.stride()), 40 + 3 * y, kWidth);
    for (int y = 0; y < kHeight / 2; ++y) {
        uint8_t* row = frame.chromaData() + size_t(y) * size_t(frame.stride());
        for (int x = 0; x < kWidth / 2; ++x) row[2 * x] = uint8_t(60 + 4 * y), row[2 * x + 1] = uint8_t(200 - 4 * y);
    }
    const Picture picture = convertAlone(frame);
    for (int y = 0; y < kHeight; ++y) EXPECT_NEAR(picture->data[0][y * picture->linesize[0] + 5], 40 + 3 * y, 1) << y;
    for (int y = 0; y < kHeight / 2; ++y) {
        EXPECT_NEAR(picture->data[1][y * picture->linesize[1] + 5], 60 + 4 * y, 1) << y;
        EXPECT_NEAR(picture->data[2][y * picture->linesize[2] + 5], 200 - 4 * y, 1) << y;
    }
}

VideoFrame solidBgra(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
    VideoFrame frame = VideoFrame::allocate(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = frame.data() + size_t(y) * size_t(frame.stride()) + size_t(x) * 4;
            pixel[0] = blue, pixel[1] = green, pixel[2] = red, pixel[3] = 255;
        }
    return frame;
}

// A limited-range NV12 frame of one grey level.
VideoFrame greyNv12(int width, int height, uint8_t luma) {
    VideoFrame frame = VideoFrame::allocate(width, height, PixelFormat::nv12);
    for (int y = 0; y < height; ++y) std::memset(frame.data() + size_t(y) * size_t(frame.stride()), luma, size_t(width));
    for (int y = 0; y < height / 2; ++y)
        std::memset(frame.chromaData() + size_t(y) * size_t(frame.stride()), 128, size_t(width));
    return frame;
}

TEST(VideoConverter, GivesBgraFramesOfItsSizeWithTheSourceTime) {
    VideoConverter converter(32, 18);
    VideoFrame wide = solidBgra(640, 360, 200, 100, 50);
    wide.setTime(12.5);
    const VideoFrame scaled = converter.convert(wide);
    ASSERT_EQ(scaled.format(), PixelFormat::bgra);
    ASSERT_EQ(scaled.width(), 32);
    ASSERT_EQ(scaled.height(), 18);
    EXPECT_EQ(scaled.time(), 12.5);
    const uint8_t* center = scaled.data() + 9 * size_t(scaled.stride()) + 16 * 4;
    EXPECT_NEAR(center[0], 200, 2);
    EXPECT_NEAR(center[1], 100, 2);
    EXPECT_NEAR(center[2], 50, 2);

    // A camera's limited-range white becomes full white; the scaler follows the new format.
    const VideoFrame white = converter.convert(greyNv12(64, 36, 235));
    const uint8_t* pixel = white.data() + 9 * size_t(white.stride()) + 16 * 4;
    EXPECT_GE(pixel[0], 250);
    EXPECT_GE(pixel[1], 250);
    EXPECT_GE(pixel[2], 250);

    EXPECT_THROW(converter.convert(VideoFrame()), MediaError);
}

// A worker converts its frame ahead of the writer: the encoder's picture is
// then that frame's own planes, the same bytes the writer would have made.
TEST(VideoConverter, PlanarFramesMadeAheadReachTheEncoderWithoutACopy) {
    const VideoFrame drawn = noiseFrame(4);
    VideoConverter ahead(kWidth, kHeight, PixelFormat::yuv420p);
    const VideoFrame planar = ahead.convert(drawn);
    ASSERT_EQ(planar.format(), PixelFormat::yuv420p);

    VideoConverter encoder(kWidth, kHeight, AV_PIX_FMT_YUV420P);
    const Picture picture(encoder.convertForEncoder(planar));
    for (int plane = 0; plane < 3; ++plane) {
        EXPECT_EQ(picture->data[plane], planar.plane(plane)) << plane;
        EXPECT_EQ(picture->linesize[plane], planar.planeStride(plane)) << plane;
    }
    EXPECT_TRUE(sameArea(*picture, *convertAlone(drawn), {{0, kHeight}}));

    VideoConverter smaller(kWidth / 2, kHeight / 2, AV_PIX_FMT_YUV420P);
    EXPECT_THROW(smaller.convertForEncoder(planar), MediaError);
}

// Frames wait in queues after their conversion: a frame still held keeps its
// pixels whatever comes after it, and the memory of frames let go is filled
// again with the new picture.
TEST(VideoConverter, FillsAgainOnlyTheFramesNobodyHolds) {
    VideoConverter converter(kWidth, kHeight, PixelFormat::yuv420p);
    const auto luma = [](const VideoFrame& frame) {
        return frame.plane(0)[size_t(kHeight / 2) * size_t(frame.stride())];
    };
    std::vector<VideoFrame> held;
    for (const uint8_t grey : {30, 90, 150, 210, 240, 60}) {
        held.push_back(converter.convert(solidBgra(kWidth, kHeight, grey, grey, grey)));
    }
    const std::vector<uint8_t> expected = [&] {
        std::vector<uint8_t> values;
        for (const VideoFrame& frame : held) values.push_back(luma(frame));
        return values;
    }();
    for (size_t i = 1; i < held.size(); ++i) EXPECT_NE(held[i].data(), held[i - 1].data());
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(luma(held[i]), expected[i]) << i;

    const uint8_t* letGo = held.front().data();
    held.erase(held.begin());
    const VideoFrame again = converter.convert(solidBgra(kWidth, kHeight, 120, 120, 120));
    EXPECT_EQ(again.data(), letGo);
    EXPECT_NE(luma(again), expected.front());
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(luma(held[i]), expected[i + 1]) << i;
}

// A frame that differs from a backdrop only in a box, converted there over
// the converted backdrop, is the whole frame converted; what it holds outside
// the box grown to whole chroma pairs (here noise of its own) is never read.
// Boxes on odd rows and columns take their whole chroma pairs, at any edge
// of odd-sized pictures.
TEST(VideoConverter, AFrameConvertedOverItsBackdropIsTheWholeConversion) {
    struct Case {
        const char* name;
        int width;
        int height;
        Area box;
    };
    const Case cases[] = {
        {"odd box inside", kWidth, kHeight, {{7, 23}, {13, 101}}},
        {"at the bottom-right corner", kWidth, kHeight, {{45, kHeight}, {589, kWidth}}},
        {"odd-sized picture, box at its odd edges", 599, 49, {{0, 49}, {597, 599}}},
        {"a single pixel", 599, 49, {{48, 49}, {0, 1}}},
        {"empty box", kWidth, kHeight, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VideoFrame backdrop = noiseFrame(5, c.width, c.height);
        const VideoFrame drawn = withAreas(backdrop, noiseFrame(6, c.width, c.height), {c.box});
        const Area read = readOver(c.box, c.width, c.height);
        const VideoFrame unread = withAreas(noiseFrame(7, c.width, c.height), drawn, {read});
        VideoConverter converter(c.width, c.height, PixelFormat::yuv420p);
        const VideoFrame convertedBackdrop = converter.convert(backdrop);
        const VideoFrame whole = converter.convert(drawn);
        const VideoFrame over = converter.convertOver(unread, c.box.rows, c.box.columns, convertedBackdrop);
        EXPECT_TRUE(kestrova::testing::samePlanes(over, whole));
    }
    VideoConverter converter(kWidth, kHeight, PixelFormat::yuv420p);
    const VideoFrame planar = converter.convert(noiseFrame(8));
    EXPECT_THROW(converter.convertOver(noiseFrame(9), {0, 2}, {0, 2}, noiseFrame(10)), MediaError)
        << "a backdrop not in YUV";
    VideoConverter toBgra(kWidth, kHeight);
    EXPECT_THROW(toBgra.convertOver(noiseFrame(9), {0, 2}, {0, 2}, planar), MediaError) << "a converter to BGRA";
}

// A frame converted over a backdrop into memory that held an earlier frame
// is the whole conversion, whatever the earlier frame left there: the same
// backdrop under another box (apart from it, across it, none, all of it),
// another backdrop, a whole conversion, or another backdrop converted into
// the memory of one let go.
TEST(VideoConverter, AFrameConvertedOverABackdropIntoReusedMemoryIsTheWholeConversion) {
    struct Step {
        const char* name;
        int backdrop;
        Area box;
        bool wholeBefore = false;      // a frame converted whole into the memory first
        bool remakeBackdrop = false;  // backdrop 0 let go, another made in its memory
    };
    const Step steps[] = {
        {"a box", 0, {{4, 20}, {10, 300}}},
        {"a box apart from it", 0, {{30, 45}, {350, 590}}},
        {"an odd box across it", 0, {{9, 33}, {101, 401}}},
        {"no box", 0, {}},
        {"all of the frame", 0, {{0, kHeight}, {0, kWidth}}},
        {"a small box", 0, {{3, 5}, {7, 9}}},
        {"another backdrop", 1, {{20, 30}, {200, 260}}},
        {"after a whole conversion", 1, {{21, 31}, {201, 261}}, true},
        {"back to the first backdrop", 0, {{21, 31}, {201, 261}}},
        {"a backdrop made where the first was", 0, {{22, 32}, {202, 262}}, false, true},
    };
    VideoConverter converter(std::make_shared<VideoFramePool>(kWidth, kHeight, PixelFormat::yuv420p, 1));
    VideoConverter alone(kWidth, kHeight, PixelFormat::yuv420p);
    VideoConverter backdropConverter(std::make_shared<VideoFramePool>(kWidth, kHeight, PixelFormat::yuv420p, 2));
    std::vector<VideoFrame> pictures{noiseFrame(5), noiseFrame(6)};
    std::vector<VideoFrame> backdrops{backdropConverter.convert(pictures[0]), backdropConverter.convert(pictures[1])};
    const uint8_t* memory = nullptr;
    unsigned seed = 10;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.remakeBackdrop) {
            const uint8_t* first = backdrops[0].data();
            backdrops[0] = {};
            pictures[0] = noiseFrame(7);
            backdrops[0] = backdropConverter.convert(pictures[0]);
            ASSERT_EQ(backdrops[0].data(), first);
        }
        if (step.wholeBefore) {
            EXPECT_EQ(converter.convert(noiseFrame(++seed)).data(), memory);
        }
        const VideoFrame drawn = withAreas(pictures[size_t(step.backdrop)], noiseFrame(++seed), {step.box});
        const VideoFrame unread = withAreas(noiseFrame(++seed), drawn, {readOver(step.box, kWidth, kHeight)});
        const VideoFrame over =
            converter.convertOver(unread, step.box.rows, step.box.columns, backdrops[size_t(step.backdrop)]);
        if (!memory) memory = over.data();
        EXPECT_EQ(over.data(), memory) << "the memory of the frame before";
        EXPECT_TRUE(kestrova::testing::samePlanes(over, alone.convert(drawn)));
    }
}

}  // namespace
}  // namespace kestrova::platform
