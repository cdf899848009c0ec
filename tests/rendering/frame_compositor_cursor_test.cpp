#include "platform/media/frame_image.h"
#include "rendering/compositor/frame_compositor.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kestrova {
namespace {

const QSizeF kOutput(640, 360);
const QRectF kWholeFrame(0, 0, 640, 360);

// The video fills a 640 × 360 frame and the preview was 640 / `scale` points
// wide, so the cursor unit z is cursorSize × `scale` pixels.
ExportSettings cursorSettings(CursorStyle style, double scale, ClickEffect effect = ClickEffect::none,
                              QColor background = Qt::black) {
    ExportSettings settings;
    settings.preserveSourceResolution = true;
    settings.sourcePreviewWidth = kOutput.width() / scale;
    settings.background = ExportBackground::solidColor(background);
    settings.cursorStyle = style;
    settings.clickEffect = effect;
    settings.ringColor = QColor(255, 0, 0);
    return settings;
}

QImage renderCursor(FrameCompositor& compositor, std::optional<QPointF> pointer,
                    std::optional<MouseClickEvent> click = {}, double time = 5) {
    compositor.updateCursorLayers(pointer, click, kWholeFrame, time);
    const std::optional<platform::VideoFrame> frame = compositor.renderToPixelBuffer();
    return frame ? platform::imageOfFrame(*frame).copy() : QImage();
}

QRect boundsWhere(const QImage& image, const std::function<bool(QRgb)>& test) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// On a mid-grey frame: the pointer's black body, and everything it changed.
QRect blackBounds(const QImage& image) {
    return boundsWhere(image, [](QRgb p) { return qGray(p) < 30; });
}
QRect changedBounds(const QImage& image) {
    return boundsWhere(image, [](QRgb p) { return std::abs(qGray(p) - 128) > 12; });
}

MouseTrackData track(MouseTrackSourceKind kind, std::optional<MouseCursorShape> shape) {
    MouseTrackData mouse;
    mouse.sourceKind = kind;
    mouse.frameWidth = kOutput.width();
    mouse.frameHeight = kOutput.height();
    mouse.positions = {{0, QPointF(10, 10), shape}, {10, QPointF(10, 10), shape}};
    return mouse;
}

// The pointer at (0.25, 0.5) is pixel (160, 180) of the picture, y down. With
// z = 2: the arrow is 24 z = 48 and the big arrow 54 z = 108 pixels high, its
// tip on the pointer; the I-beam 26 z = 52 high, centred on it; a phone
// recording shows no pointer whatever the style.
TEST(FrameCompositorCursor, PointerLookWithAndWithoutAMouseTrack) {
    struct Case {
        const char* name;
        CursorStyle style;
        std::optional<MouseTrackData> mouse;
        CursorStyle effective;
        double height;  // 0: nothing drawn
        bool centred;
    };
    const QColor grey(128, 128, 128);
    const Case cases[] = {
        {"auto without a track", CursorStyle::automatic, {}, CursorStyle::automatic, 48, false},
        {"big arrow without a track", CursorStyle::bigArrow, {}, CursorStyle::bigArrow, 108, false},
        {"auto over text", CursorStyle::automatic, track(MouseTrackSourceKind::screen, MouseCursorShape::iBeam),
         CursorStyle::iBeam, 52, true},
        {"auto over an arrow", CursorStyle::automatic, track(MouseTrackSourceKind::screen, MouseCursorShape::arrow),
         CursorStyle::bigArrow, 108, false},
        {"big arrow on a phone", CursorStyle::bigArrow, track(MouseTrackSourceKind::iosDevice, {}),
         CursorStyle::hidden, 0, false},
    };
    for (const Case& c : cases) {
        ExportSettings settings = cursorSettings(c.style, 2, ClickEffect::none, grey);
        settings.mouseTrackData = c.mouse;
        FrameCompositor compositor(kOutput, settings);
        EXPECT_EQ(compositor.effectiveCursorStyle(5), c.effective) << c.name;
        const QImage image = renderCursor(compositor, QPointF(0.25, 0.5));
        const QRect drawn = changedBounds(image);
        if (c.height == 0) {
            EXPECT_TRUE(drawn.isNull()) << c.name;
            continue;
        }
        // The picture's height; the pointer drawn in it, with its rim and
        // shadow, spans most of it.
        EXPECT_DOUBLE_EQ(compositor.cursorLayer().sublayers().front()->frame.height(), c.height) << c.name;
        EXPECT_GT(drawn.height(), 0.9 * c.height) << c.name;
        EXPECT_LE(drawn.height(), c.height + 3) << c.name;
        const QRect body = blackBounds(image);
        if (c.centred) {
            EXPECT_NEAR(body.center().x(), 160, 1.5) << c.name;
            EXPECT_NEAR(body.center().y(), 180, 1.5) << c.name;
        } else {
            // The black body's sharp tip on the pointer.
            EXPECT_NEAR(body.left(), 160, 2) << c.name;
            EXPECT_NEAR(body.top(), 180, 2) << c.name;
        }
    }
}

// Every size the size control offers is drawn, even a pointer taller than a
// small frame (the big arrow at size 2 of a 40-point preview: 54 × 2 × 16 =
// 1728 pixels on a 360-pixel frame); a stored size beyond the control's range
// comes from a damaged project and draws neither pointer nor click.
TEST(FrameCompositorCursor, EveryOfferedSizeAndNoDamagedOne) {
    const QColor grey(128, 128, 128);
    struct Case {
        const char* name;
        CursorStyle style;
        double scale;
        double cursorSize;
        bool drawn;
    };
    const Case cases[] = {
        {"big arrow 2, taller than the frame", CursorStyle::bigArrow, 16, 2, true},
        {"hand 2, taller than the frame", CursorStyle::pointer, 16, 2, true},
        {"lens 0.5", CursorStyle::liquidLens, 1, 0.5, true},
        {"big arrow 2.5", CursorStyle::bigArrow, 1, 2.5, false},
        {"arrow not a number", CursorStyle::defaultArrow, 1, std::nan(""), false},
    };
    for (const Case& c : cases) {
        ExportSettings settings = cursorSettings(c.style, c.scale, ClickEffect::ring, grey);
        settings.cursorSize = c.cursorSize;
        FrameCompositor compositor(kOutput, settings);
        const QImage image = renderCursor(compositor, QPointF(0.25, 0.5), MouseClickEvent{4.9, QPointF(0.75, 0.5), true});
        EXPECT_EQ(!blackBounds(image).isNull(), c.drawn) << c.name;
        EXPECT_EQ(!changedBounds(image).isNull(), c.drawn) << c.name;
    }
}

// Click effects in the ring colour over black, so a pixel's red is 255 × the
// effect's alpha there. z = 2; the click at (0.25, 0.25) is pixel (160, 90).
TEST(FrameCompositorCursor, ClickEffectsByProgress) {
    const MouseClickEvent click{4.75, QPointF(0.25, 0.25), true};
    const QPointF centre(160, 90);
    const auto redAt = [&](const QImage& image, double dx) { return qRed(image.pixel(int(centre.x() + dx), 90)); };

    // A ring 0.25 s old is at q = 0.5: 50 z across, alpha 0.5.
    FrameCompositor ring(kOutput, cursorSettings(CursorStyle::hidden, 2, ClickEffect::ring));
    const QImage half = renderCursor(ring, QPointF(0.5, 0.5), click, 5);
    EXPECT_NEAR(redAt(half, 50), 128, 6);
    EXPECT_NEAR(redAt(half, -50), 128, 6);
    EXPECT_LT(redAt(half, 40), 8);
    EXPECT_LT(redAt(half, 0), 8);
    const QRect extent = boundsWhere(half, [](QRgb p) { return qRed(p) > 20; });
    EXPECT_NEAR(extent.center().y(), 90, 1);
    EXPECT_NEAR(extent.width(), 100 + 6, 2);  // 50 z plus the 3 z line

    // Exactly 0.5 s old, or later than the frame: nothing.
    for (const double time : {5.25, 4.7}) {
        EXPECT_TRUE(boundsWhere(renderCursor(ring, {}, click, time), [](QRgb p) { return qRed(p) > 0; }).isNull())
            << "time " << time;
    }

    // Echo at q = 0.1: rings 52.4 z, 66 z and 92 z across, alphas 0.72, 0.62
    // and 0.44; dark between them.
    FrameCompositor echo(kOutput, cursorSettings(CursorStyle::hidden, 2, ClickEffect::echo));
    const QImage rings = renderCursor(echo, {}, click, 4.8);
    const struct {
        double radius;
        double alpha;
    } expected[] = {{52.4, 0.72}, {66, 0.62}, {92, 0.44}};
    for (const auto& e : expected) EXPECT_NEAR(redAt(rings, e.radius), 255 * e.alpha, 8) << "radius " << e.radius;
    EXPECT_LT(redAt(rings, 59), 8);
    EXPECT_LT(redAt(rings, 79), 8);

    // Burst at q = 0: a disc 28 z across, and eight dots (20 z out, 14 z
    // across) at every 45 degrees.
    FrameCompositor burst(kOutput, cursorSettings(CursorStyle::hidden, 2, ClickEffect::burst));
    const QImage dots = renderCursor(burst, {}, click, 4.75);
    EXPECT_NEAR(qRed(dots.pixel(160, 90)), 255 * 0.35, 6);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 4;
        const QPoint dot(int(std::lround(160 + 40 * std::cos(angle))), int(std::lround(90 + 40 * std::sin(angle))));
        EXPECT_GT(qRed(dots.pixel(dot)), 240) << "dot " << i;
    }
    EXPECT_LT(qRed(dots.pixel(160 + 40, 90 + 17)), 8);  // between two dots
}

// A phone recording draws no pointer but still its click effects.
TEST(FrameCompositorCursor, PhoneRecordingKeepsItsClickEffects) {
    ExportSettings settings = cursorSettings(CursorStyle::defaultArrow, 2, ClickEffect::ring);
    settings.mouseTrackData = track(MouseTrackSourceKind::iosDevice, {});
    FrameCompositor compositor(kOutput, settings);
    const QImage image = renderCursor(compositor, QPointF(0.5, 0.5), MouseClickEvent{5, QPointF(0.5, 0.5), true}, 5);
    const QRect drawn = boundsWhere(image, [](QRgb p) { return qGray(p) > 12 || qRed(p) > 12; });
    EXPECT_NEAR(drawn.width(), 106, 2);  // the ring alone, 50 z plus its line
    EXPECT_TRUE(boundsWhere(image, [](QRgb p) { return qGreen(p) > 12; }).isNull());  // no white arrow rim
}

// The hand bitmap: made per whole-pixel height, its canvas 1.08 h by 1.18 h.
TEST(FrameCompositorCursor, HandBitmapsByWholePixelHeight) {
    FrameCompositor compositor(kOutput, cursorSettings(CursorStyle::pointer, 1));
    const QImage small = compositor.presentationHandImage(39.6);
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(small.size(), QSize(43, 47));
    EXPECT_EQ(compositor.presentationHandImage(40.4).cacheKey(), small.cacheKey());
    EXPECT_NE(compositor.presentationHandImage(40.6).cacheKey(), small.cacheKey());
    // White hand, black rim, transparent corners.
    const QRect white = boundsWhere(small, [](QRgb p) { return qAlpha(p) == 255 && qGray(p) > 240; });
    const QRect black = boundsWhere(small, [](QRgb p) { return qAlpha(p) > 200 && qGray(p) < 40; });
    EXPECT_GT(white.width(), 0.6 * 39.6);
    EXPECT_FALSE(black.isNull());
    EXPECT_GE(black.right(), white.right());
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);

    // A height that is not a number: none.
    EXPECT_TRUE(compositor.presentationHandImage(std::nan("")).isNull());

    // Height 40 z = 0.4 draws nothing; 40 z = 40 draws the hand by the pointer.
    ExportSettings tiny = cursorSettings(CursorStyle::pointer, 1, ClickEffect::none, QColor(128, 128, 128));
    tiny.cursorSize = 0.01;
    FrameCompositor tinyCompositor(kOutput, tiny);
    EXPECT_TRUE(changedBounds(renderCursor(tinyCompositor, QPointF(0.5, 0.5))).isNull());
    FrameCompositor handCompositor(kOutput, cursorSettings(CursorStyle::pointer, 1, ClickEffect::none,
                                                           QColor(128, 128, 128)));
    const QRect hand = changedBounds(renderCursor(handCompositor, QPointF(0.5, 0.5)));
    EXPECT_TRUE(hand.intersects(QRect(310, 170, 20, 20)));
    EXPECT_LT(hand.left(), 320);
    EXPECT_LT(hand.top(), 180);
}

// The liquid lens dims the frame to half except a circle of 100 z around the
// pointer; without a pointer nothing is dimmed.
TEST(FrameCompositorCursor, LensDimsAllButACircleAroundThePointer) {
    FrameCompositor compositor(kOutput, cursorSettings(CursorStyle::liquidLens, 1, ClickEffect::none,
                                                       QColor(200, 200, 200)));
    const QImage image = renderCursor(compositor, QPointF(0.5, 0.5));  // (320, 180)
    EXPECT_NEAR(qGray(image.pixel(320 - 95, 180)), 200, 3);
    EXPECT_NEAR(qGray(image.pixel(320 - 105, 180)), 100, 3);
    EXPECT_NEAR(qGray(image.pixel(320, 180 - 95)), 200, 3);
    EXPECT_NEAR(qGray(image.pixel(5, 5)), 100, 3);
    // The arrow, 32 z high, within the clear circle.
    EXPECT_NEAR(compositor.cursorLayer().sublayers().front()->frame.height(), 32, 1e-9);

    const QImage none = renderCursor(compositor, std::nullopt);
    EXPECT_NEAR(qGray(none.pixel(5, 5)), 200, 3);
}

// The beacon's disc pulses between 0.65 and 1 of 56 z across (2π/8 s a
// pulse): filled with the ring colour at alpha 0.18, under the arrow.
TEST(FrameCompositorCursor, BeaconDiscPulses) {
    FrameCompositor compositor(kOutput, cursorSettings(CursorStyle::beaconArrow, 1));
    const double widest = std::numbers::pi / 16;  // sin(8 t) = 1
    const double narrowest = 3 * std::numbers::pi / 16;
    // Left of the pointer, where the arrow does not reach: 22 from the centre
    // lies inside the disc at its widest (28) and outside at its narrowest
    // (18.2).
    const QImage wide = renderCursor(compositor, QPointF(0.5, 0.5), {}, widest);
    const QImage narrow = renderCursor(compositor, QPointF(0.5, 0.5), {}, narrowest);
    EXPECT_NEAR(qRed(wide.pixel(320 - 22, 180)), 255 * 0.18, 4);
    EXPECT_EQ(qGreen(wide.pixel(320 - 22, 180)), 0);
    EXPECT_EQ(qRed(narrow.pixel(320 - 22, 180)), 0);
    // Its outline, alpha 0.45 over the fill, at the widest radius.
    EXPECT_GT(qRed(wide.pixel(320 - 28, 180)), 255 * 0.5);
    EXPECT_GT(qRed(narrow.pixel(320 - 18, 180)), 255 * 0.4);
}

}  // namespace
}  // namespace kestrova
