// The preview's player layer: which filters it chooses for the zoom, and the
// pixels of the picture it makes with them.

#include "editor/window/custom_player_view.h"
#include "editor/window/player_layer_container_view.h"
#include "platform/media/media_player.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

using Magnification = PlayerLayerFilters::Magnification;

TEST(PlayerLayer, FiltersFollowTheZoomAndThePixelPreservingPreference) {
    struct Case {
        std::string name;
        bool prefer;
        double zoom;
        Magnification magnification;
        std::optional<std::pair<double, double>> mask;  // radius, intensity
    };
    const Case cases[] = {
        {"at rest", false, 1, Magnification::smooth, std::nullopt},
        {"1.05 is sharpened (inclusive)", true, 1.05, Magnification::pixelPreserving, std::pair(0.55, 0.35)},
        {"1.04 is not", true, 1.04, Magnification::pixelPreserving, std::nullopt},
        {"2.05 halfway", true, 2.05, Magnification::pixelPreserving, std::pair(0.675, 0.475)},
        {"3.05 and beyond at most", true, 3.05, Magnification::pixelPreserving, std::pair(0.8, 0.6)},
        {"6 at most", true, 6, Magnification::pixelPreserving, std::pair(0.8, 0.6)},
        {"zoomed without the preference", false, 2, Magnification::smooth, std::nullopt},
        {"a zoom that is not a number", true, NAN, Magnification::pixelPreserving, std::nullopt},
    };
    for (const Case& c : cases) {
        PlayerLayerContainerView layer;
        layer.setPreferPixelPreservingMagnification(c.prefer);
        layer.setZoomLevel(c.zoom);
        EXPECT_EQ(layer.filters().magnification, c.magnification) << c.name;
        ASSERT_EQ(layer.filters().unsharpMask.has_value(), c.mask.has_value()) << c.name;
        if (!c.mask) continue;
        EXPECT_NEAR(layer.filters().unsharpMask->radius, c.mask->first, 1e-9) << c.name;
        EXPECT_NEAR(layer.filters().unsharpMask->intensity, c.mask->second, 1e-9) << c.name;
    }
}

TEST(PlayerLayer, FiltersAreChosenAgainOnlyForARealChange) {
    PlayerLayerContainerView layer;
    // Zoomed without the preference: switching it on sharpens at once.
    layer.setZoomLevel(2);
    EXPECT_FALSE(layer.filters().unsharpMask);
    layer.setPreferPixelPreservingMagnification(true);
    ASSERT_TRUE(layer.filters().unsharpMask);
    EXPECT_NEAR(layer.filters().unsharpMask->radius, 0.66875, 1e-9);

    // A step of 0.01 or less changes nothing, but the level is kept...
    layer.setZoomLevel(2.005);
    EXPECT_EQ(layer.zoomLevel(), 2.005);
    EXPECT_NEAR(layer.filters().unsharpMask->radius, 0.66875, 1e-9);

    // ...and a slow ramp still crosses into the sharpening: the distance
    // counts from the level the filters were chosen for.
    PlayerLayerContainerView ramp;
    ramp.setPreferPixelPreservingMagnification(true);
    for (double zoom = 1.0; zoom < 1.0705; zoom += 0.005) ramp.setZoomLevel(zoom);
    ASSERT_TRUE(ramp.filters().unsharpMask);
    EXPECT_GT(ramp.filters().unsharpMask->radius, 0.55);
}

TEST(PlayerLayer, UpdatesReplaceOnlyAnotherPlayerAndReadTheContentsScale) {
    auto player = std::make_shared<platform::MediaPlayer>(std::filesystem::path("/nonexistent.mp4"), nullptr);
    PlayerLayerContainerView layer;
    QWidget host;
    CustomPlayerView{player, 1.5, true}.update(layer, &host);
    EXPECT_EQ(layer.player(), player);
    EXPECT_EQ(layer.zoomLevel(), 1.5);
    EXPECT_TRUE(layer.preferPixelPreservingMagnification());
    // Offscreen and under Xvfb a window's pixels are points.
    EXPECT_EQ(layer.contentsScale(), host.devicePixelRatioF());
    CustomPlayerView{nullptr, 1, false}.update(layer, &host);
    EXPECT_FALSE(layer.player());
}

// A picture of vertical stripes one pixel wide, black and white.
QImage stripes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) row[x] = x % 2 ? 0xffffffffu : 0xff000000u;
    }
    return image;
}

bool onlyBlackAndWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGreen(image.pixel(x, y));
            if (grey != 0 && grey != 255) return false;
        }
    }
    return true;
}

TEST(PlayerLayer, PicturesPreservePixelsSmoothOrAverageAndRepeatTheEdges) {
    const QImage source = stripes({16, 8});
    PlayerLayerFilters pixels{Magnification::pixelPreserving, std::nullopt};
    PlayerLayerFilters smooth{Magnification::smooth, std::nullopt};

    // Twice as large: each source pixel becomes a crisp 2-pixel column.
    const QImage crisp = pixels.picture(source, QRectF(4, 0, 8, 8), {16, 16});
    ASSERT_EQ(crisp.size(), QSize(16, 16));
    EXPECT_TRUE(onlyBlackAndWhite(crisp));
    EXPECT_EQ(qGreen(crisp.pixel(0, 5)), 0);
    EXPECT_EQ(qGreen(crisp.pixel(1, 5)), 0);
    EXPECT_EQ(qGreen(crisp.pixel(2, 5)), 255);
    EXPECT_FALSE(onlyBlackAndWhite(smooth.picture(source, QRectF(4, 0, 8, 8), {16, 16})));

    // Shrunk four times, the stripes average to grey.
    const QImage shrunk = smooth.picture(stripes({64, 64}), QRectF(0, 0, 64, 64), {16, 16});
    EXPECT_NEAR(qGreen(shrunk.pixel(8, 8)), 128, 3);

    // A region reaching past the frame repeats the edge pixels.
    const QImage past = pixels.picture(source, QRectF(-2, 0, 4, 8), {4, 8});
    EXPECT_EQ(qGreen(past.pixel(0, 3)), 0);
    EXPECT_EQ(qGreen(past.pixel(1, 3)), 0);
    EXPECT_EQ(qGreen(past.pixel(3, 3)), 255);

    // The unsharp mask steepens an edge: the dark side darker, the light side
    // lighter than the flat grey levels.
    QImage step(32, 8, QImage::Format_RGB32);
    step.fill(QColor(100, 100, 100));
    for (int y = 0; y < 8; ++y)
        for (int x = 16; x < 32; ++x) step.setPixel(x, y, qRgb(160, 160, 160));
    PlayerLayerFilters sharpened{Magnification::pixelPreserving, makeUnsharpMaskFilter(2)};
    const QImage edge = sharpened.picture(step, QRectF(0, 0, 32, 8), {32, 8});
    EXPECT_LT(qGreen(edge.pixel(15, 4)), 100);
    EXPECT_GT(qGreen(edge.pixel(16, 4)), 160);
    EXPECT_EQ(qGreen(edge.pixel(4, 4)), 100);

    EXPECT_TRUE(pixels.picture(QImage(), QRectF(0, 0, 4, 4), {4, 4}).isNull());
    EXPECT_TRUE(pixels.picture(source, QRectF(40, 0, 4, 4), {4, 4}).isNull());
}

// A picture drawn into the memory of an earlier one is the picture drawn
// anew; memory of another size or kind, or held elsewhere, is left alone.
TEST(PlayerLayer, PicturesDrawnIntoEarlierOnesMatchNewOnes) {
    const QImage source = stripes({16, 8});
    const PlayerLayerFilters sharpened{Magnification::pixelPreserving, makeUnsharpMaskFilter(2)};
    const QRectF region(-1, 0, 9, 8);  // past the left edge: its column repeats
    const QImage fresh = sharpened.picture(source, region, {18, 16});

    QImage earlier(18, 16, QImage::Format_RGB32);
    earlier.fill(Qt::red);
    const uchar* memory = earlier.constBits();
    const QImage reused = sharpened.picture(source, region, {18, 16}, std::move(earlier));
    EXPECT_EQ(reused.constBits(), memory);
    EXPECT_EQ(reused, fresh);

    QImage held(18, 16, QImage::Format_RGB32);
    held.fill(Qt::red);
    const QImage holder = held;
    EXPECT_EQ(sharpened.picture(source, region, {18, 16}, held), fresh);
    EXPECT_EQ(holder.pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(sharpened.picture(source, region, {18, 16}, QImage(20, 16, QImage::Format_RGB32)), fresh);
    EXPECT_EQ(sharpened.picture(source, region, {18, 16}, QImage(18, 16, QImage::Format_ARGB32_Premultiplied)),
              fresh);
}

}  // namespace
}  // namespace kestrova
