/*
 * Tests SourcePixelOverlayPainter, which draws cursors, the beacon disc and click rings over a
 * source frame. Helpers build shared settings with a chosen cursor size and preview width and
 * paint into a transparent square canvas. Each test then measures the bounding box or alpha of the
 * ink, so it checks the drawn result rather than the painter's internals. The last test checks
 * that makeSourcePixelOverlayFrame draws onto a copy and refuses a canvas size that differs from
 * the frame.
 */
#include "export/source_pixel_overlay.h"

#include "export_fixtures.h"
#include "platform/media/frame_image.h"
#include "rendering/export_settings.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

std::shared_ptr<const ExportSettings> settingsWith(double cursorSize, double previewWidth,
                                                   ClickEffect effect = ClickEffect::none) {
    // The ring colour is fixed to opaque red so that rings show up in the alpha checks. Other
    // fields keep their defaults.
    auto settings = std::make_shared<ExportSettings>();
    settings->cursorSize = cursorSize;
    settings->sourcePreviewWidth = previewWidth;
    settings->clickEffect = effect;
    settings->ringColor = QColor(255, 0, 0);
    return settings;
}

QImage transparentCanvas(int side) {
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// The bounding box of the pixels at least `alpha` opaque.
QRect inkBounds(const QImage& image, int alpha = 200) {
    // A default QRect is null, so an image with no qualifying pixel gives an empty box, which
    // several tests check.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Uniting one-pixel rects grows the box over every pixel at or above the threshold.
            if (qAlpha(image.pixel(x, y)) >= alpha) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRect cursorInk(SourcePixelOverlayPainter& overlay, CursorStyle style, double unit) {
    QImage canvas = transparentCanvas(400);
    QPainter painter(&canvas);
    // The pointer at (0.25, 0.25) of a 400-pixel canvas lands on pixel (100, 100), which the
    // hot-spot checks expect.
    overlay.drawOverlayCursor(painter, style, QPointF(0.25, 0.25), unit, 0, QSizeF(400, 400));
    painter.end();
    return inkBounds(canvas);
}

TEST(SourcePixelOverlay, CursorUnitFollowsTheOutputAgainstThePreview) {
    // The unit is cursorSize × output width ÷ preview width, for example 1920 / 960 = 2. A preview
    // width of 0 uses 1440. A width of 0.5 acts as 1, giving 1920. Small results are raised to
    // 0.1, so 100 / 1440 ≈ 0.069 gives 0.1. Finally, 1.5 × 2880 / 1440 = 3.
    EXPECT_DOUBLE_EQ(SourcePixelOverlayPainter(settingsWith(1, 960)).cursorUnit(1920), 2.0);
    EXPECT_DOUBLE_EQ(SourcePixelOverlayPainter(settingsWith(1, 0)).cursorUnit(1920), 1920.0 / 1440);
    EXPECT_DOUBLE_EQ(SourcePixelOverlayPainter(settingsWith(1, 0.5)).cursorUnit(1920), 1920.0);
    EXPECT_DOUBLE_EQ(SourcePixelOverlayPainter(settingsWith(1, 1440)).cursorUnit(100), 0.1);
    EXPECT_DOUBLE_EQ(SourcePixelOverlayPainter(settingsWith(1.5, 1440)).cursorUnit(2880), 3.0);
}

TEST(SourcePixelOverlay, StandardCursorsHaveTheirHeightsAndPointWithTheirHotSpot) {
    SourcePixelOverlayPainter overlay(settingsWith(1, 1440));
    const QRect arrow = cursorInk(overlay, CursorStyle::defaultArrow, 2);
    const QRect big = cursorInk(overlay, CursorStyle::bigArrow, 2);
    const QRect beam = cursorInk(overlay, CursorStyle::iBeam, 2);
    const QRect cross = cursorInk(overlay, CursorStyle::crosshair, 2);
    // The arrow's picture is 24 units high at most, the big arrow 54, the
    // I-beam and the crosshair 26.
    EXPECT_LE(arrow.height(), 48 + 1);
    EXPECT_GE(arrow.height(), 36);
    // Only the ratio is checked for the big arrow: 54 / 24 = 2.25, within 0.06.
    EXPECT_NEAR(double(big.height()) / arrow.height(), 54.0 / 24, 0.06);
    EXPECT_LE(beam.height(), 52 + 1);
    // The arrow's tip is on the pointer; the I-beam and crosshair centre on it.
    EXPECT_NEAR(arrow.top(), 100, 2.5);
    EXPECT_NEAR(arrow.left(), 100, 2.5);
    EXPECT_NEAR(beam.center().y(), 100, 1.5);
    EXPECT_NEAR(cross.center().x(), 100, 1.5);
    EXPECT_NEAR(cross.center().y(), 100, 1.5);
    EXPECT_TRUE(cursorInk(overlay, CursorStyle::liquidLens, 2).isEmpty());
    EXPECT_TRUE(cursorInk(overlay, CursorStyle::hidden, 2).isEmpty());
    // Too small to see: no cursor at all.
    EXPECT_TRUE(cursorInk(overlay, CursorStyle::defaultArrow, 0.001).isEmpty());
}

TEST(SourcePixelOverlay, BeaconDiscPulsesAroundThePointer) {
    SourcePixelOverlayPainter overlay(settingsWith(1, 1440));
    const auto discRadius = [&](double time) {
        QImage canvas = transparentCanvas(400);
        QPainter painter(&canvas);
        overlay.drawOverlayCursor(painter, CursorStyle::beaconArrow, QPointF(0.5, 0.5), 2, time, QSizeF(400, 400));
        painter.end();
        // The disc's stroke is the outermost ink to the left of the pointer.
        for (int x = 0; x < 200; ++x) {
            // Alpha above 60 skips faint antialiasing. Scanning from the left, the first hit is
            // the stroke's outer edge, so 200 − x is the radius in pixels.
            if (qAlpha(canvas.pixel(x, 200)) > 60) return 200 - x;
        }
        return 0;
    };
    // Diameter 56 units × (0.65 + 0.35 × (sin 8t + 1) / 2), stroke 2 units wide.
    EXPECT_NEAR(discRadius(0), 56 * 0.825 + 2, 1.5);
    EXPECT_NEAR(discRadius(M_PI / 16), 56 * 1.0 + 2, 1.5);
    EXPECT_NEAR(discRadius(3 * M_PI / 16), 56 * 0.65 + 2, 1.5);
}

TEST(SourcePixelOverlay, ClickRingLastsHalfASecond) {
    // A preview width of 200 against the 400-pixel output makes the unit 2.
    SourcePixelOverlayPainter overlay(settingsWith(1, 200, ClickEffect::ring));
    OverlayPoints points;
    points.recentClick = MouseClickEvent{10.0, QPointF(0.5, 0.5), true};
    const auto ringAlpha = [&](double time) {
        QImage canvas = transparentCanvas(400);
        QPainter painter(&canvas);
        overlay.paintOverlays(painter, points, time, QSizeF(400, 400));
        painter.end();
        // Unit 2: diameter 50 units = 100 px, line 3 units = 6 px.
        EXPECT_EQ(qAlpha(canvas.pixel(200, 200)), 0);
        // The centre and a pixel 56 px out stay clear, so the ring is a hollow band. Its radius is
        // 50 px and its 6-px line spans about 47 to 53 px from the centre.
        EXPECT_EQ(qAlpha(canvas.pixel(200 - 56, 200)), 0);
        return qAlpha(canvas.pixel(200 - 50, 200));
    };
    // Alpha falls from full at the click to nothing 0.5 s later. At 0.25 s it is about half, 128.
    // At 0.45 s it is about 26. At exactly 0.5 s nothing is drawn.
    EXPECT_GT(ringAlpha(10.0), 240);
    EXPECT_NEAR(ringAlpha(10.25), 128, 8);
    EXPECT_NEAR(ringAlpha(10.45), 26, 6);
    EXPECT_EQ(ringAlpha(10.5), 0);
}

TEST(SourcePixelOverlay, HandPicturesAreKeptByRoundedHeight) {
    SourcePixelOverlayPainter overlay(settingsWith(1, 1440));
    const QImage& hand = overlay.presentationHandImage(40);
    EXPECT_EQ(hand.size(), QSize(44, 48));
    // 40.4 rounds to 40, so the same cached image comes back. An equal cacheKey means shared image
    // data, not a redraw.
    EXPECT_EQ(overlay.presentationHandImage(40.4).cacheKey(), hand.cacheKey());
    EXPECT_FALSE(inkBounds(hand).isEmpty());
}

TEST(SourcePixelOverlay, FrameIsACopyOfTheSourceWithTheOverlay) {
    SourcePixelOverlayPainter overlay(settingsWith(1, 1440));
    const platform::VideoFrame source = testing::indexedFrame(160, 90, 5, 0);
    OverlayPoints points;
    points.pointer = QPointF(0.5, 0.5);
    const std::optional<platform::VideoFrame> frame =
        makeSourcePixelOverlayFrame(overlay, source, points, 0, QSizeF(160, 90));
    ASSERT_TRUE(frame);
    // A different data pointer shows the overlay was drawn into a copy.
    EXPECT_NE(frame->data(), source.data());
    EXPECT_EQ(testing::pixelAt(*frame, 10, 10), testing::pixelAt(source, 10, 10));
    // The pointer at the centre is pixel (80, 45). With unit 160 / 1440 ≈ 0.11, the arrow is about
    // 2.7 px tall and covers (81, 48) just below its tip.
    EXPECT_NE(testing::pixelAt(*frame, 81, 48), testing::pixelAt(source, 81, 48));  // the arrow
    EXPECT_EQ(testing::frameIndexOf(source), 5);  // the source itself is untouched

    ::testing::internal::CaptureStdout();
    // A canvas two pixels wider than the frame is refused. Nothing is returned, and the exact
    // warning below is printed.
    EXPECT_FALSE(makeSourcePixelOverlayFrame(overlay, source, points, 0, QSizeF(162, 90)));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "⚠️ [VideoExporter] sourcePixelOverlay frame fallback failed: buffer size mismatch\n");
}

}  // namespace
}  // namespace kestrova
