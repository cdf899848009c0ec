#include "overlays/cursor_effect_overlay.h"

#include "overlays/device_typing_overlay.h"
#include "overlays/liquid_lens_magnifier_view.h"
#include "overlays/overlay_pixels.h"
#include "overlays/presentation_beacon_arrow_cursor_view.h"
#include "overlays/presentation_hand_cursor_view.h"
#include "overlays/presentation_liquid_lens_arrow_cursor_view.h"
#include "overlays/presentation_liquid_lens_cursor_view.h"
#include "platform/style/standard_cursors.h"
#include "platform/style/symbol_icons.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <atomic>
#include <cmath>
#include <thread>

namespace kestrova {
namespace {

using platform::StandardCursor;
using platform::StandardCursors;
using testing::opaqueBounds;
using testing::paintedImage;

const QSize frame(300, 300);
const QPointF point(150, 150);

CursorEffectOverlay overlay(CursorStyle style, double size) {
    CursorEffectOverlay o;
    o.cursorPosition = point;
    o.style = style;
    o.size = size;
    o.frameSize = QSizeF(frame);
    o.ringColor = QColor(255, 0, 0);
    return o;
}

QImage painted(const CursorEffectOverlay& o) {
    return paintedImage(frame, [&](QPainter& p) { o.paint(p); });
}

// The opaque part of a picture drawn `pixels` high, as fractions of its frame.
QRectF artFraction(const QImage& art) {
    const QRectF bounds = opaqueBounds(art, 200);
    return {bounds.x() / art.width(), bounds.y() / art.height(), bounds.width() / art.width(),
            bounds.height() / art.height()};
}

void expectRectNear(const QRectF& actual, const QRectF& expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << what;
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << what;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << what;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << what;
}

TEST(CursorEffectOverlay, SystemCursorsPutTheirHotSpotOnThePointAtTheirHeights) {
    const double s = 2;
    const struct {
        CursorStyle style;
        StandardCursor cursor;
        double height;  // at size 1
    } cases[] = {
        {CursorStyle::automatic, StandardCursor::arrow, 24},
        {CursorStyle::defaultArrow, StandardCursor::arrow, 24},
        {CursorStyle::bigArrow, StandardCursor::arrow, 54},
        {CursorStyle::iBeam, StandardCursor::iBeam, 26},
        {CursorStyle::crosshair, StandardCursor::crosshair, 26},
    };
    for (const auto& c : cases) {
        const double h = c.height * s;
        const QSizeF imageSize = StandardCursors::size(c.cursor);
        const double k = h / imageSize.height();
        // The cursor's frame: its hot spot on the point.
        const QRectF cursorFrame(point - StandardCursors::hotSpot(c.cursor) * k, imageSize * k);
        const QRectF art = artFraction(StandardCursors::image(c.cursor, 480));
        const QRectF expected(cursorFrame.x() + art.x() * cursorFrame.width(), cursorFrame.y() + art.y() * cursorFrame.height(),
                              art.width() * cursorFrame.width(), art.height() * cursorFrame.height());
        expectRectNear(opaqueBounds(painted(overlay(c.style, s)), 200), expected, 1.5, enumText(c.style).toStdString());
    }
}

TEST(CursorEffectOverlay, HandPutsItsFingertipOnThePointAtHeightForty) {
    const double s = 1.5, h = 40 * s;
    const QImage image = painted(overlay(CursorStyle::pointer, s));
    // The white hand alone (the outline copy behind it is black).
    QImage white = image;
    for (int y = 0; y < white.height(); ++y) {
        for (int x = 0; x < white.width(); ++x) {
            const QRgb p = white.pixel(x, y);
            if (!(qAlpha(p) > 240 && qRed(p) > 230 && qBlue(p) > 230)) white.setPixel(x, y, 0);
        }
    }
    const QRectF art = artFraction(platform::SymbolIcons::image(u"hand.point.up.left.fill", 480, Qt::white));
    const QPointF squareOrigin = point - platform::SymbolIcons::pointingHandFingertip * h;
    expectRectNear(opaqueBounds(white, 200),
                   QRectF(squareOrigin.x() + art.x() * h, squareOrigin.y() + art.y() * h, art.width() * h, art.height() * h),
                   2, "hand");
}

TEST(CursorEffectOverlay, BeaconArrowPutsItsTipOnThePoint) {
    const QRect arrow = opaqueBounds(painted(overlay(CursorStyle::beaconArrow, 1.5)), 100);
    EXPECT_NEAR(arrow.left(), point.x(), 2);
    EXPECT_NEAR(arrow.top(), point.y(), 2);
    // The arrow is 40s high, its box 0.76 of that wide, less the tip's margin.
    EXPECT_NEAR(arrow.height(), 0.9 * 60, 4);
}

TEST(PresentationCursorViews, HotSpotAlignmentMovesTheDrawingByTheBoxFractions) {
    auto bounds = [](const std::function<void(QPainter&)>& paint) {
        return opaqueBounds(paintedImage(QSize(240, 240), paint), 100);
    };
    const QPointF c(120, 120);
    const struct {
        const char* what;
        std::function<void(QPainter&, bool)> paint;
        QPointF shift;
    } cases[] = {
        {"hand, hot spot (0, 0)",
         [&](QPainter& p, bool align) { PresentationHandCursorView{40, align, QPointF(0, 0), 1.12}.paint(p, c); },
         QPointF(20, 20)},
        {"hand, hot spot (0.5, 0.5)",
         [&](QPainter& p, bool align) { PresentationHandCursorView{40, align, QPointF(0.5, 0.5), 1.12}.paint(p, c); },
         QPointF(0, 0)},
        {"beacon, aspect 0.5",
         [&](QPainter& p, bool align) {
             PresentationBeaconArrowCursorView{40, align, 0.5, QPointF(0, 0), Qt::black, Qt::cyan, Qt::white}.paint(p, c, QSizeF(240, 240));
         },
         QPointF(10, 20)},
        {"lens cursor, hot spot (0.2, 0.1) of a 0.5 box",
         [&](QPainter& p, bool align) {
             PresentationLiquidLensCursorView{40, align, 0.5, QPointF(0.2, 0.1), Qt::black}.paint(p, c);
         },
         QPointF(6, 16)},
    };
    for (const auto& k : cases) {
        const QRect plain = bounds([&](QPainter& p) { k.paint(p, false); });
        const QRect aligned = bounds([&](QPainter& p) { k.paint(p, true); });
        EXPECT_NEAR(aligned.left() - plain.left(), k.shift.x(), 1) << k.what;
        EXPECT_NEAR(aligned.top() - plain.top(), k.shift.y(), 1) << k.what;
        EXPECT_EQ(aligned.size(), plain.size()) << k.what;
    }

    // The lens arrow aligned puts the pointer's tip on the point, 0.06 h lower
    // than the lift it always gets.
    const double h = 120;
    const auto arrow = PresentationLiquidLensArrowCursorView::lensArrow(h, true);
    const QRect tip = opaqueBounds(paintedImage(QSize(240, 240), [&](QPainter& p) { arrow.paint(p, c); }), 40);
    const QRectF art = artFraction(StandardCursors::image(StandardCursor::arrow, 480));
    const double k = h / StandardCursors::size(StandardCursor::arrow).height();
    const QPointF expectedArt = c - StandardCursors::hotSpot(StandardCursor::arrow) * k +
                                QPointF(art.x() * 17 * k, art.y() * h) - QPointF(0, 0.06 * h);
    EXPECT_NEAR(tip.left(), expectedArt.x(), 2);
    EXPECT_NEAR(tip.top(), expectedArt.y(), 2);
}

TEST(PresentationCursorViews, LensOfHeightFortyIsFiftyPointFourAcross) {
    const PresentationLiquidLensCursorView lens{40, false, 1, QPointF(0.5, 0.5), Qt::black};
    EXPECT_DOUBLE_EQ(lens.lensDiameter(), 50.4);
    EXPECT_DOUBLE_EQ(lens.arrowHeight(), 23.184);
    // Drawn four times larger over white: the glass's rim shade darkens the
    // blue channel up to the lens's edge, 4 x 25.2 from the centre, and not
    // beyond it (the glow is blue itself).
    const QImage image = paintedImage(QSize(300, 300), [&](QPainter& p) {
        p.fillRect(QRect(0, 0, 300, 300), Qt::white);
        p.scale(4, 4);
        lens.paint(p, QPointF(37.5, 37.5));
    });
    const double edge = 150 + 4 * 25.2;
    EXPECT_LT(qBlue(image.pixel(int(edge - 2), 150)), 243);
    EXPECT_GT(qBlue(image.pixel(int(edge + 2), 150)), 249);
}

// A picture whose red and green values are its x and y.
void coordinatePicture(QPainter& p) {
    QImage picture(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) picture.setPixel(x, y, qRgb(x, y, 128));
    }
    p.drawImage(0, 0, picture);
}

TEST(LiquidLensMagnifier, ShowsTheFocusPointAtTheCentreScaledAboutIt) {
    const QPointF lensCentre(150, 150);
    const double d = 120;
    for (double m : {1.0, 2.0}) {
        const QPointF focus(128, 100);
        const QImage image = paintedImage(QSize(300, 300), [&](QPainter& p) {
            LiquidLensMagnifierView{coordinatePicture, QSizeF(256, 256), focus, d, m}.paint(p, lensCentre);
        });
        // Left of and a little below the centre nothing of the glass covers
        // the copy.
        for (QPointF offset : {QPointF(-30, 12), QPointF(-24, 20)}) {
            const QRgb pixel = image.pixel((lensCentre + offset).toPoint());
            EXPECT_NEAR(qRed(pixel), focus.x() + offset.x() / m, 1.5) << m;
            EXPECT_NEAR(qGreen(pixel), focus.y() + offset.y() / m, 1.5) << m;
        }
        // Cut to the lens circle.
        EXPECT_EQ(qAlpha(image.pixel(int(150 + 0.5 * d + 2), 150)), 0);
        EXPECT_EQ(qAlpha(image.pixel(int(150 - 0.5 * d + 3), 150)), 255);
        EXPECT_EQ(qAlpha(image.pixel(int(150 + 0.36 * d), int(150 + 0.36 * d))), 0);
    }
    // The content's top-left corner at the centre: nothing above and left.
    const QImage corner = paintedImage(QSize(300, 300), [&](QPainter& p) {
        LiquidLensMagnifierView{coordinatePicture, QSizeF(256, 256), QPointF(0, 0), d, 1.85}.paint(p, lensCentre);
    });
    EXPECT_LT(qAlpha(corner.pixel(120, 150 + 20)), 60);
    EXPECT_EQ(qRed(corner.pixel(150 - 30, 150 + 20)), 0);
    EXPECT_NEAR(qRed(corner.pixel(150 + 40, 150 + 5)), 40 / 1.85, 1.5);
    EXPECT_NEAR(qGreen(corner.pixel(150 + 40, 150 + 5)), 5 / 1.85, 1.5);
}

TEST(CursorEffectOverlay, LayersAndTheirEdgeCases) {
    auto withClick = [](CursorEffectOverlay o, CursorClickEffect effect, double clickTime, double now) {
        o.clickEffect = effect;
        o.recentClick = MouseClickEvent{clickTime, point, true};
        o.currentTime = now;
        return o;
    };
    const double s = 1;
    const QImage arrowOnly = painted(overlay(CursorStyle::defaultArrow, s));

    // No click, no effect, an ended effect or a click after the frame: the
    // cursor alone.
    EXPECT_EQ(painted(withClick(overlay(CursorStyle::defaultArrow, s), CursorClickEffect::none, 1, 1.1)), arrowOnly);
    EXPECT_EQ(painted(withClick(overlay(CursorStyle::defaultArrow, s), CursorClickEffect::ring, 1, 1.5)), arrowOnly);
    EXPECT_EQ(painted(withClick(overlay(CursorStyle::defaultArrow, s), CursorClickEffect::ripple, 1.2, 1.0)), arrowOnly);

    // Hidden: no cursor, but the click effect (ring of diameter 50 at p = 0.2).
    const QImage hidden = painted(withClick(overlay(CursorStyle::hidden, s), CursorClickEffect::ring, 1, 1.1));
    const QRect ring = opaqueBounds(hidden, 0);
    EXPECT_NEAR(ring.left(), 150 - 27, 1);
    EXPECT_NEAR(ring.right() + 1, 150 + 27, 1);
    EXPECT_NEAR(ring.height(), 54, 1);
    EXPECT_TRUE(opaqueBounds(painted(overlay(CursorStyle::hidden, s))).isNull());

    // The effect lies over the cursor: the flash tints the black arrow red.
    const QImage flashed = painted(withClick(overlay(CursorStyle::bigArrow, 2), CursorClickEffect::flash, 1, 1));
    const QRgb inside = flashed.pixel(int(point.x() + 8), int(point.y() + 30));
    EXPECT_NEAR(qRed(inside), 153, 3);
    EXPECT_LT(qGreen(inside), 10);

    // A size that is not a number draws no pointer; a size larger than the
    // frame still draws (the renderers refuse the damaged ones).
    EXPECT_TRUE(opaqueBounds(painted(overlay(CursorStyle::defaultArrow, std::nan("")))).isNull());
    EXPECT_TRUE(opaqueBounds(painted(overlay(CursorStyle::defaultArrow, INFINITY))).isNull());
    EXPECT_FALSE(opaqueBounds(painted(overlay(CursorStyle::defaultArrow, 2.0 * frame.height() / 24 + 2))).isNull());

    // The liquid lens magnifies the frame when given it (a 176s lens cut to
    // its circle), and otherwise is the 1.26 x 56s glass cursor.
    CursorEffectOverlay magnifier = overlay(CursorStyle::liquidLens, 1);
    magnifier.liquidLensSourceContent = [](QPainter& p) { p.fillRect(QRect(0, 0, 300, 300), Qt::darkGreen); };
    const QRect lens = opaqueBounds(painted(magnifier), 250);
    EXPECT_NEAR(lens.width(), 176, 2);
    EXPECT_NEAR(lens.center().x(), point.x(), 1.5);
    const QRect glass = opaqueBounds(painted(overlay(CursorStyle::liquidLens, 1)), 20);
    EXPECT_LT(glass.width(), 1.26 * 56 * 1.2);
    EXPECT_GT(glass.width(), 1.26 * 56 * 0.95);
}

TEST(Overlays, DrawTheSamePictureOnAnyThread) {
    // Export draws frames on several workers at once, sharing the kept cursor
    // pictures; every worker must get the picture the main thread gets.
    std::vector<std::function<void(QPainter&)>> drawings;
    for (CursorStyle style : enumCases<CursorStyle>()) {
        for (double size : {0.75, 1.25}) {
            drawings.push_back([o = overlay(style, size)](QPainter& p) { o.paint(p); });
        }
    }
    drawings.push_back([](QPainter& p) {
        DeviceTypingOverlay("typed on a worker", QPointF(20, 200), 0, 1.2, QSizeF(frame)).paint(p);
    });
    std::vector<QImage> expected;
    for (const auto& draw : drawings) expected.push_back(paintedImage(frame, draw));
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (size_t i = 0; i < drawings.size(); ++i) {
                const size_t k = (i + size_t(w) * 5) % drawings.size();
                if (paintedImage(frame, drawings[k]) != expected[k]) ++mismatches;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace kestrova
