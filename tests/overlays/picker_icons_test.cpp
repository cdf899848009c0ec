#include "overlays/cursor_style_preview_glyph.h"
#include "overlays/magnet_icon.h"

#include "overlays/overlay_pixels.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace kestrova {
namespace {

using testing::opaqueBounds;
using testing::paintedImage;

const QSize kCanvas(120, 100);
const QPointF kCentre(60, 50);
constexpr double kBase = 32;

QImage glyphImage(CursorStyle style) {
    return paintedImage(kCanvas, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        CursorStylePreviewGlyph{style, kBase}.paint(p, kCentre, Qt::black);
    });
}

// The named symbols, each a square of `side` centred on its point.
QImage symbolsImage(std::initializer_list<std::tuple<QStringView, QPointF, double>> symbols) {
    return paintedImage(kCanvas, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        for (const auto& [name, centre, side] : symbols)
            platform::SymbolIcons::draw(p, name, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side),
                                        Qt::black);
    });
}

// Symbol styles show their symbol at the base size (the big arrow larger);
// auto shows the arrow and, 2 points to its right, the text symbol at 0.82 of
// the size, the row centred.
TEST(CursorStylePreviewGlyph, SymbolStylesShowTheirSymbols) {
    const double text = 0.82 * kBase;
    const double left = kCentre.x() - (kBase + 2 + text) / 2;
    const struct {
        CursorStyle style;
        QImage expected;
    } cases[] = {
        {CursorStyle::defaultArrow, symbolsImage({{u"cursorarrow", kCentre, kBase}})},
        {CursorStyle::bigArrow, symbolsImage({{u"cursorarrow", kCentre, 1.22 * kBase}})},
        {CursorStyle::iBeam, symbolsImage({{u"textformat", kCentre, kBase}})},
        {CursorStyle::crosshair, symbolsImage({{u"plus", kCentre, kBase}})},
        {CursorStyle::hidden, symbolsImage({{u"eye.slash", kCentre, kBase}})},
        {CursorStyle::automatic, symbolsImage({{u"cursorarrow", QPointF(left + kBase / 2, kCentre.y()), kBase},
                                               {u"textformat", QPointF(left + kBase + 2 + text / 2, kCentre.y()), text}})},
    };
    for (const auto& c : cases) {
        const QImage glyph = glyphImage(c.style);
        EXPECT_FALSE(opaqueBounds(glyph).isNull()) << enumText(c.style).toStdString();
        EXPECT_EQ(glyph, c.expected) << enumText(c.style).toStdString();
    }
    EXPECT_EQ(CursorStylePreviewGlyph({CursorStyle::automatic, kBase}).size(), QSizeF(kBase + 2 + text, kBase));
}

// The presentation cursors are small copies of their drawings, centred: the
// hand white with its black outline, the beacon in its blues, the lens
// 1.26 × 1.18 × the size across.
TEST(CursorStylePreviewGlyph, PresentationCursorsAreTheirDrawings) {
    const QImage hand = glyphImage(CursorStyle::pointer);
    const auto count = [](const QImage& image, const std::function<bool(QRgb)>& test) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += test(image.pixel(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(hand, [](QRgb p) { return qAlpha(p) > 250 && qGray(p) > 240; }), 100);
    EXPECT_GT(count(hand, [](QRgb p) { return qAlpha(p) > 200 && qGray(p) < 60; }), 5);
    EXPECT_TRUE(opaqueBounds(hand, 128).intersects(QRectF(kCentre - QPointF(16, 16), QSizeF(32, 32)).toRect()));

    const QImage beacon = glyphImage(CursorStyle::beaconArrow);
    EXPECT_GT(count(beacon, [](QRgb p) { return qAlpha(p) > 200 && qBlue(p) > qRed(p) + 15; }), 50);
    EXPECT_LE(opaqueBounds(beacon, 128).height(), kBase + 2);

    const QRect lens = opaqueBounds(glyphImage(CursorStyle::liquidLens), 40);
    const double diameter = 1.26 * 1.18 * kBase;
    EXPECT_NEAR(lens.width(), diameter, 0.1 * diameter);
    EXPECT_NEAR(lens.center().x(), kCentre.x(), 2);
    EXPECT_NEAR(CursorStylePreviewGlyph({CursorStyle::liquidLens, kBase}).size().width(), diameter, 1e-9);
}

// The magnet at ten times its size: a 12 × 12 icon whose legs stand at
// x 3.48 and 8.52 from y 5.04 to 9.36, the poles centred at (3.4, 10.4) and
// (8.6, 10.4), all turned 45 degrees counter-clockwise about its centre.
TEST(MagnetIcon, ArchAndPolesTurnedAndColouredByState) {
    const double zoom = 10;
    const platform::SystemColors colors{QPalette(Qt::white)};
    const auto icon = [&](bool active) {
        return paintedImage(QSize(120, 120), [&](QPainter& p) {
            p.scale(zoom, zoom);
            MagnetIcon{active}.paint(p, QRectF(0, 0, 12, 12), colors);
        });
    };
    // Counter-clockwise on screen (y down) about the centre (6, 6).
    const auto turned = [&](QPointF point) {
        const QPointF d = point - QPointF(6, 6);
        const double c = std::cos(-M_PI / 4), s = std::sin(-M_PI / 4);
        return QPoint(int(zoom * (6 + d.x() * c - d.y() * s)), int(zoom * (6 + d.x() * s + d.y() * c)));
    };
    const QImage active = icon(true);
    const QImage inactive = icon(false);
    const QColor orange = colors.orange();
    const QColor secondary = colors.secondaryLabel();

    const QPointF onTheBar[] = {{3.48, 7.2}, {8.52, 7.2}, {3.48, 8.5}, {8.52, 5.2}, {6, 2.79}};
    for (const QPointF point : onTheBar) {
        EXPECT_EQ(QColor(active.pixel(turned(point))), orange) << point.x() << ", " << point.y();
        EXPECT_EQ(qAlpha(inactive.pixel(turned(point))), secondary.alpha()) << point.x() << ", " << point.y();
    }
    for (const QPointF pole : {QPointF(3.4, 10.4), QPointF(8.6, 10.4)}) {
        EXPECT_EQ(QColor(active.pixel(turned(pole))), QColor(Qt::white));
        EXPECT_NEAR(qAlpha(inactive.pixel(turned(pole))), 0.65 * secondary.alpha(), 2);
        // Its outline, 1.4 wide, 0.95 below the pole's centre.
        EXPECT_EQ(QColor(active.pixel(turned(pole + QPointF(0, 0.9)))), orange);
    }
    // Empty between the legs.
    EXPECT_EQ(qAlpha(active.pixel(turned({6, 7.5}))), 0);
    // The arch at the upper left, the poles at the lower right.
    const QRect arch = opaqueBounds(active.copy(0, 0, 60, 60));
    EXPECT_FALSE(arch.isNull());
    EXPECT_EQ(qAlpha(active.pixel(95, 25)), 0);

    // The state changes colours only.
    EXPECT_EQ(opaqueBounds(active), opaqueBounds(inactive));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(qAlpha(active.pixel(x, y)) > 0, qAlpha(inactive.pixel(x, y)) > 0) << x << ", " << y;
}

}  // namespace
}  // namespace kestrova
