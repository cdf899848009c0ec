/*
 * Checks how the standard cursors are drawn and where their hot spots sit, then checks the colours
 * that SystemColors takes from a palette. The first test renders four cursors at ten pixels per
 * point. It finds the bounding boxes of the black and the white ink, checks that one box encloses
 * the other, and compares each hot spot with a landmark in that cursor's drawing. The second test
 * draws all four cursors onto one image, marks each anchor in red and saves the image for a person
 * to look at. The third test builds a light palette and a dark palette and checks the semantic
 * colours, the label tints and the opacity helper.
 */
#include "platform/style/standard_cursors.h"
#include "platform/style/system_colors.h"
#include "support/test_environment.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace kestrova::platform {
namespace {

// The bounding box of the pixels where `keep` holds.
template <class Keep>
QRect boundsOf(const QImage& image, Keep keep) {
    // A default QRect is null, and uniting a null rect with a one-pixel rect gives that pixel, so
    // the box grows from the first match. If no pixel matches, the result stays null.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (keep(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Both tests need alpha above 200 of 255 and a clear lightness, so antialiased edges and
// half-transparent pixels count as neither black nor white.
bool isBlack(const QColor& c) { return c.alpha() > 200 && c.lightness() < 60; }
bool isWhite(const QColor& c) { return c.alpha() > 200 && c.lightness() > 200; }

TEST(StandardCursorsTest, HotSpotsSitWhereTheDrawingsPoint) {
    const double k = 10;  // pixels per point
    // At 10 pixels per point this is 15 pixels, which is a point and a half of slack for
    // antialiasing.
    const double tolerance = 1.5 * k;
    for (StandardCursor cursor :
         {StandardCursor::arrow, StandardCursor::iBeam, StandardCursor::crosshair, StandardCursor::pointingHand}) {
        const QSizeF size = StandardCursors::size(cursor);
        const QPointF hot = StandardCursors::hotSpot(cursor) * k;
        // The height is given in pixels and the width follows from the cursor's aspect, which the
        // next assertion checks against the point size scaled by k.
        const QImage image = StandardCursors::image(cursor, size.height() * k);
        ASSERT_EQ(image.size(), (size * k).toSize()) << int(cursor);
        const QRect black = boundsOf(image, isBlack);
        const QRect white = boundsOf(image, isWhite);
        // A rim of the other colour keeps every pointer visible on any background.
        EXPECT_TRUE(white.contains(black) || black.contains(white)) << int(cursor);
        switch (cursor) {
        case StandardCursor::arrow:  // the black arrow's top-left tip
            EXPECT_NEAR(black.left(), hot.x(), tolerance);
            EXPECT_NEAR(black.top(), hot.y(), tolerance);
            break;
        case StandardCursor::iBeam:
        case StandardCursor::crosshair:  // the centre of the black strokes
            EXPECT_NEAR(QRectF(black).center().x(), hot.x(), tolerance);
            EXPECT_NEAR(QRectF(black).center().y(), hot.y(), tolerance);
            // The hot-spot pixel itself must be black ink, so the point lies on a stroke and not
            // merely at the centre of the strokes' box.
            EXPECT_TRUE(isBlack(image.pixelColor(hot.toPoint()))) << int(cursor);
            break;
        case StandardCursor::pointingHand: {  // the top of the white finger
            EXPECT_NEAR(white.top(), hot.y(), tolerance);
            // Half a point (5 pixels) below the top of the white finger the tip has some width, so
            // the centre of the white run on that row gives the tip's x.
            const int row = white.top() + int(k / 2);
            // The copy is a single row starting at x = 0, so the x coordinates of its box match
            // those of the full image.
            const QRect tipRow = boundsOf(image.copy(0, row, image.width(), 1), isWhite);
            EXPECT_NEAR(QRectF(tipRow).center().x(), hot.x(), tolerance);
            break;
        }
        }
    }
    // A height of nothing gives no image.
    EXPECT_TRUE(StandardCursors::image(StandardCursor::arrow, 0).isNull());
}

TEST(StandardCursorsTest, WritesASheetOfTheCursors) {
    // Four columns of 120 pixels each, on a mid-blue ground so that both black and white ink show.
    QImage sheet(4 * 120, 140, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(120, 160, 200));
    QPainter painter(&sheet);
    int x = 0;
    for (StandardCursor cursor :
         {StandardCursor::arrow, StandardCursor::iBeam, StandardCursor::crosshair, StandardCursor::pointingHand}) {
        const QSizeF size = StandardCursors::size(cursor) * 4;
        const QPointF hot = StandardCursors::hotSpot(cursor) * 4;
        const QPointF anchor(x + 40, 30);
        // The drawing rectangle is offset by the scaled hot spot, so a correct hot spot lands
        // exactly on the anchor.
        StandardCursors::draw(painter, cursor, QRectF(anchor - hot, size));
        painter.setPen(Qt::red);
        // A red dot of radius 2 marks the anchor, so a person can see whether each hot spot meets
        // it.
        painter.drawEllipse(anchor, 2, 2);
        x += 120;
    }
    painter.end();
    ASSERT_TRUE(sheet.save(QString::fromStdString((testing::testOutputDirectory() / "standard_cursors.png").string())));
}

TEST(SystemColorsTest, SemanticColoursComeFromThePaletteAndTintsFollowItsShade) {
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Highlight, QColor(48, 140, 198));
    // The dark palette differs from the light one only in Window and WindowText, so any change in
    // the results comes from the shade of those two colours.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, Qt::white);

    const SystemColors onLight(light), onDark(dark);
    EXPECT_FALSE(onLight.isDark());
    EXPECT_TRUE(onDark.isDark());
    EXPECT_EQ(onLight.accent(), QColor(48, 140, 198));
    // With this palette the control accent is the same colour as the accent.
    EXPECT_EQ(onLight.controlAccent(), onLight.accent());
    EXPECT_EQ(onLight.controlBackground(), QColor(Qt::white));
    EXPECT_EQ(onLight.windowBackground(), QColor(236, 236, 236));
    const std::pair<QColor, double> labels[] = {
        {onLight.label(), 1}, {onLight.secondaryLabel(), 0.5}, {onLight.tertiaryLabel(), 0.26},
        {onLight.quaternaryLabel(), 0.1}};
    for (const auto& [color, opacity] : labels) {
        // Masking with 0xffffff drops the alpha byte, leaving the RGB: the light labels are pure
        // black and differ only in alpha (1, 0.5, 0.26 and 0.1).
        EXPECT_EQ(color.rgb() & 0xffffff, 0u);
        EXPECT_NEAR(color.alphaF(), opacity, 0.01);
    }
    // On the dark palette the labels turn white.
    EXPECT_EQ(onDark.secondaryLabel().rgb() & 0xffffff, 0xffffffu);
    // The named blue depends on the shade: (0, 122, 255) on light and (10, 132, 255) on dark.
    EXPECT_EQ(onLight.blue(), QColor(0, 122, 255));
    EXPECT_EQ(onDark.blue(), QColor(10, 132, 255));
    // The opacity scales the alpha the colour already has: 128 × 0.5 = 64, not 0.5 × 255.
    EXPECT_EQ(withOpacity(QColor(10, 20, 30, 128), 0.5).alpha(), 64);
}

}  // namespace
}  // namespace kestrova::platform
