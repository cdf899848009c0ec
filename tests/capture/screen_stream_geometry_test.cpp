/*
 * Tests the pure geometry helpers behind a capture stream. captureStreamGeometry turns a source
 * size, a scale, an optional region and an optional ratio into a source rect and a pixel size. The
 * tests also cover the configured log line, frame intervals per rate, centred aspect crops and the
 * orientation of a ratio.
 */
#include "capture/capture_stream_config.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(ScreenStreamGeometry, FollowsSourceRegionRatioAndScale) {
    struct Case {
        const char* name;
        QSizeF source;
        double scale;
        std::optional<QRectF> region;
        std::optional<double> ratio;
        std::optional<QRectF> sourceRect;
        QSize pixels;
    };
    // 16:9 on 1440 by 900 gives a height of 1440/(16/9) = 810, centred at y (900-810)/2 = 45 and
    // doubled to 2880 by 1620; 21:9 on 1512 by 982 gives a height of 648 at y 167.
    const Case cases[] = {
        {"original display", {1440, 900}, 2.0, std::nullopt, std::nullopt, std::nullopt, {2880, 1800}},
        {"16:9", {1440, 900}, 2.0, std::nullopt, 16.0 / 9, QRectF(0, 45, 1440, 810), {2880, 1620}},
        {"9:16", {1440, 900}, 2.0, std::nullopt, 0.5625, QRectF(466.5, 0, 506, 900), {1012, 1800}},
        {"21:9", {1512, 982}, 2.0, std::nullopt, 21.0 / 9, QRectF(0, 167, 1512, 648), {3024, 1296}},
        {"region", {333.3, 222.2}, 2.0, QRectF(100.3, 50.7, 333.3, 222.2), std::nullopt, QRectF(100, 50.5, 333, 222),
         {666, 444}},
        {"scale below one", {0.4, 0.4}, 0.0, std::nullopt, std::nullopt, std::nullopt, {2, 2}},
        {"odd pixels", {1921, 1081}, 1.0, std::nullopt, std::nullopt, std::nullopt, {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto geometry = captureStreamGeometry(c.source, c.scale, c.region, c.ratio);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->sourceRect, c.sourceRect);
        EXPECT_EQ(geometry->pixelSize, c.pixels);
    }
    // A non-finite size or scale gives no geometry.
    EXPECT_FALSE(captureStreamGeometry({NAN, 10}, 1, std::nullopt, std::nullopt));
    EXPECT_FALSE(captureStreamGeometry({10, 10}, INFINITY, std::nullopt, std::nullopt));
}

TEST(ScreenStreamGeometry, LogLineAndFrameIntervals) {
    const auto geometry = captureStreamGeometry({1440, 900}, 2.0, std::nullopt, std::nullopt);
    EXPECT_EQ(streamConfiguredLine(*geometry, 60),
              QStringLiteral("SCStream configured for: 2880x1800 @ 60fps (source: 1440x900pt @2.0x)"));
    // 24, 30 and 60 keep their own interval, while any other rate falls back to 1/30.
    for (auto [rate, interval] : std::vector<std::pair<int, double>>{
             {24, 1.0 / 24}, {30, 1.0 / 30}, {60, 1.0 / 60}, {25, 1.0 / 30}, {50, 1.0 / 30}, {120, 1.0 / 30}})
        EXPECT_DOUBLE_EQ(minimumFrameInterval(rate), interval) << rate;
}

TEST(ScreenStreamGeometry, AspectCropAndOrientation) {
    EXPECT_EQ(aspectCropRect(QRectF(0, 0, 1920, 1080), 16.0 / 9), QRectF(0, 0, 1920, 1080));
    // A square crop of 1920 by 1080 centres a width of 1080 at x (1920-1080)/2 = 420; a zero ratio
    // or a zero height leaves the rect as it was.
    EXPECT_EQ(aspectCropRect(QRectF(0, 0, 1920, 1080), 1.0), QRectF(420, 0, 1080, 1080));
    EXPECT_EQ(aspectCropRect(QRectF(0, 0, 1920, 1080), 0), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(aspectCropRect(QRectF(0, 0, 1920, 0), 1.0), QRectF(0, 0, 1920, 0));
    EXPECT_EQ(orientedAspectRatio(0.5, true), 0.5);
    // Passing false inverts the ratio, so 0.5 becomes 2, and the inverse of 0.00002 is limited to
    // 10000.
    EXPECT_EQ(orientedAspectRatio(0.5, false), 2.0);
    EXPECT_EQ(orientedAspectRatio(0.00002, true), 0.00002);
    EXPECT_EQ(orientedAspectRatio(0.00002, false), 10000.0);
    // No ratio, or a negative one, gives no result.
    EXPECT_FALSE(orientedAspectRatio(std::nullopt, false));
    EXPECT_FALSE(orientedAspectRatio(-1.0, true));
}

}  // namespace
}  // namespace kestrova
