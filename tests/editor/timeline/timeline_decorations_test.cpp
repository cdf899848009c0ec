/*
 * Draws each timeline decoration onto a white image and reads pixels back to check where its paint
 * lands. The stripe test compares pixels against expectedStripe, which works out the pattern's
 * geometry from its numbers, rather than against a stored picture. The other tests check
 * trimmed-area stripes against the end of the row they hug, trim badges' text, mirroring and tint,
 * the grip's layout, and the playhead triangle's corner points. Each test paints into its own
 * images, with colours taken from the application palette, and one also saves a combined sheet as
 * a screenshot.
 */
#include "editor/timeline/diagonal_stripe_pattern.h"
#include "editor/timeline/playhead_triangle.h"
#include "editor/timeline/trim_badge.h"
#include "editor/timeline/trim_handle_grip.h"
#include "platform/style/system_colors.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

// The white fill makes any painted pixel differ from Qt::white, which several checks rely on to
// find where paint landed.
QImage blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Colours follow the running application's palette, so expected tints are checked relative to each
// other rather than as fixed values.
platform::SystemColors colors() { return platform::SystemColors(QApplication::palette()); }

// Whether the pixel centre (x, y) lies in a stripe of `pattern` over `area`,
// and how far it is from the nearest stripe edge, from the pattern's numbers:
// stripes begin at left - 2d + k x step before they are turned by the angle
// about the area's centre.
std::pair<bool, double> expectedStripe(const DiagonalStripePattern& pattern, const QRectF& area, double x, double y) {
    // Flooring the period at 1 keeps fmod from dividing by zero when width plus spacing is zero or
    // negative.
    const double step = std::max(pattern.stripeWidth + pattern.stripeSpacing, 1.0);
    // Stripes start two diagonals left of the area, so after rotation they still cover every
    // corner.
    const double d = std::hypot(area.width(), area.height());
    // Rotating the pixel by the negated angle carries it into the unturned frame, where stripes
    // are vertical bands and only the coordinate u matters.
    const double angle = -pattern.angle * M_PI / 180;
    const QPointF c = area.center();
    const double u = c.x() + std::cos(angle) * (x - c.x()) - std::sin(angle) * (y - c.y());
    // With width 8 and spacing 7 the period is 15: an offset of 37 gives phase 7, inside a stripe,
    // and 40 gives 10, in the gap.
    const double phase = std::fmod(u - (area.left() - 2 * d), step);
    // The distance to the nearest of the stripe's start, its end at stripeWidth, or the next
    // period's start at step.
    const double edge = std::min({phase, std::abs(phase - pattern.stripeWidth), step - phase});
    return {phase < pattern.stripeWidth, edge};
}

TEST(TimelineDecorationsTest, StripesLieWhereTheirWidthSpacingAndAngleSay) {
    const QColor stripe(200, 0, 0);
    const QColor background(255, 255, 255);
    for (double angle : {0.0, 45.0, -30.0}) {
        const DiagonalStripePattern pattern{stripe, background, 8, 7, angle};
        const QRectF area(10, 5, 120, 40);
        QImage image = blank(140, 50);
        QPainter painter(&image);
        pattern.paint(painter, area);
        painter.end();
        int checked = 0;
        for (int y = 6; y < 44; y += 3) {
            for (int x = 11; x < 129; ++x) {
                const auto [inStripe, edge] = expectedStripe(pattern, area, x + 0.5, y + 0.5);
                // Pixels within 1.5 of a stripe edge are blended by antialiasing, so they are
                // skipped.
                if (edge < 1.5) continue;
                ++checked;
                ASSERT_EQ(image.pixelColor(x, y), inStripe ? stripe : background)
                    << "angle " << angle << " at " << x << ", " << y;
            }
        }
        // Guards against the edge skip leaving too few pixels for the comparison to mean anything.
        EXPECT_GT(checked, 500);
        // Nothing outside the area.
        EXPECT_EQ(image.pixelColor(5, 20), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(135, 20), QColor(Qt::white));
    }
    // At 45 degrees the stripes run from the upper right to the lower left.
    const DiagonalStripePattern turned{stripe, background, 8, 7, 45};
    const QRectF square(0, 0, 100, 100);
    QImage image = blank(100, 100);
    QPainter painter(&image);
    turned.paint(painter, square);
    painter.end();
    // Moving 10 right and 10 up follows a 45 degree stripe, so both pixels should fall in the same
    // band.
    for (int i = 10; i < 90; i += 7) {
        const auto [inStripe, edge] = expectedStripe(turned, square, i + 0.5, 50.5);
        if (edge < 2) continue;
        EXPECT_EQ(image.pixelColor(i + 10, 40), image.pixelColor(i, 50)) << i;
    }
}

TEST(TimelineDecorationsTest, TrimmedAreaStripesHugTheirEndOfTheRow) {
    const QRectF row(0, 0, 200, 30);
    struct Case {
        TrimHandleSelection end;
        double width;
        int firstPainted, lastPainted;
    };
    // Width 40 paints x 0 to 39 at the head and 160 to 199 at the tail; a zero or negative width
    // paints nothing, which leaves first and last at -1.
    const Case cases[] = {
        {TrimHandleSelection::head, 40, 0, 39},
        {TrimHandleSelection::tail, 40, 160, 199},
        {TrimHandleSelection::head, 0, -1, -1},
        {TrimHandleSelection::tail, -5, -1, -1},
    };
    for (const Case& c : cases) {
        QImage image = blank(200, 30);
        QPainter painter(&image);
        paintTrimmedAreaStripes(painter, row, c.width, c.end, colors());
        painter.end();
        int first = -1;
        int last = -1;
        for (int x = 0; x < 200; ++x) {
            // Sampled on y 15, the middle of the 30 high row.
            if (image.pixelColor(x, 15) == QColor(Qt::white)) continue;
            if (first < 0) first = x;
            last = x;
        }
        EXPECT_EQ(first, c.firstPainted) << c.width;
        EXPECT_EQ(last, c.lastPainted) << c.width;
    }
}

TEST(TimelineDecorationsTest, BadgesAndGripsMirrorTheirScissorsForTheTail) {
    const TrimBadge head{TrimHandleSelection::head, 0, 5, 80};
    const TrimBadge tail{TrimHandleSelection::tail, 0, 95, 80};
    EXPECT_EQ(head.text(), "In 00:05.00");
    // The time is held to the duration.
    EXPECT_EQ(tail.text(), "Out 01:20.00");
    EXPECT_EQ(head.size().height(), tail.size().height());

    // The symbol stands 12 in from the chip's left edge, 14 square, centred.
    // (The chip's left edge on a whole pixel, so both symbols fall alike.)
    const auto symbolOf = [](const TrimBadge& badge) {
        QImage image = blank(200, 60);
        QPainter painter(&image);
        badge.paint(painter, QPointF(50 + badge.size().width() / 2, 30), colors());
        painter.end();
        // Centring the badge at 50 plus half its width puts its left edge on x 50, so the crop
        // starts 12 in and spans y 23 to 37.
        return image.copy(QRect(50 + 12, 30 - 7, 14, 14));
    };
    // Mirrored, the head's symbol is the tail's, up to antialiasing.
    const auto difference = [](const QImage& a, const QImage& b) {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) largest = std::max(largest, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
        }
        return largest;
    };
    const QImage headSymbol = symbolOf(head);
    const QImage tailSymbol = symbolOf(tail);
    // Unmirrored, the two symbols differ by more than 60 grey levels; mirrored horizontally, they
    // match to within 8.
    EXPECT_GT(difference(tailSymbol, headSymbol), 60);
    EXPECT_LE(difference(tailSymbol, headSymbol.mirrored(true, false)), 8);

    // Highlighted, the chip is tinted orange; otherwise grey.
    const auto chipColour = [](bool highlighted) {
        const TrimBadge badge{TrimHandleSelection::head, highlighted ? 1.0 : 0.0, 5, 80};
        QImage image = blank(200, 60);
        QPainter painter(&image);
        badge.paint(painter, QPointF(100, 30), colors());
        painter.end();
        // Sampled 5 px inside the chip's left edge at its vertical centre.
        return image.pixelColor(int(badge.rect(QPointF(100, 30)).left()) + 5, 30);
    };
    const QColor orange = chipColour(true);
    const QColor grey = chipColour(false);
    // Orange shows as red well above blue, while grey keeps red and blue within 3 of each other.
    EXPECT_GT(orange.red() - orange.blue(), 25);
    EXPECT_LE(std::abs(grey.red() - grey.blue()), 3);

    // The grip: a bar, the scissors and a bar, evenly spread over the column.
    const QRectF column(0, 24, 20, 166);
    const TrimHandleGrip::Parts parts = TrimHandleGrip::layout(column);
    // 166 less two 12 high bars and the 15 high symbol leaves 127, split into four gaps of 31.75.
    const double space = (166 - 12 - 15 - 12) / 4.0;
    EXPECT_DOUBLE_EQ(parts.topBar.top(), 24 + space);
    EXPECT_DOUBLE_EQ(parts.symbol.top(), parts.topBar.bottom() + space);
    EXPECT_DOUBLE_EQ(parts.bottomBar.top(), parts.symbol.bottom() + space);
    EXPECT_DOUBLE_EQ(parts.bottomBar.bottom() + space, column.bottom());
    EXPECT_EQ(parts.topBar.size(), QSizeF(2, 12));
    QImage grip = blank(20, 200);
    QPainter painter(&grip);
    TrimHandleGrip{Qt::black, TrimHandleSelection::tail}.paint(painter, column, colors());
    painter.end();
    // x 9 inside the bar is painted, 3 px above it is blank, and x 4 beside it is blank, so the
    // bar is narrow and near the column's middle.
    EXPECT_NE(grip.pixelColor(9, int(parts.topBar.center().y())), QColor(Qt::white));
    EXPECT_EQ(grip.pixelColor(9, int(parts.topBar.top()) - 3), QColor(Qt::white));
    EXPECT_EQ(grip.pixelColor(4, int(parts.topBar.center().y())), QColor(Qt::white));

    // Everything together, for a person to look at.
    QLabel sheet;
    QImage all = blank(420, 200);
    QPainter sheetPainter(&all);
    paintTrimmedAreaStripes(sheetPainter, QRectF(0, 0, 120, 200), 120, TrimHandleSelection::head, colors());
    TrimHandleGrip{colors().label(), TrimHandleSelection::head}.paint(sheetPainter, QRectF(120, 0, 20, 200), colors());
    TrimBadge{TrimHandleSelection::head, 1, 5, 80}.paint(sheetPainter, QPointF(280, 60), colors());
    TrimBadge{TrimHandleSelection::tail, 0, 72.4, 80}.paint(sheetPainter, QPointF(280, 120), colors());
    sheetPainter.fillPath(PlayheadTriangle::path(QRectF(380, 20, 11, 7)), colors().red());
    sheetPainter.end();
    sheet.setPixmap(QPixmap::fromImage(all));
    sheet.resize(all.size());
    testing::saveScreenshot(&sheet, "timeline_decorations");
}

TEST(TimelineDecorationsTest, ThePlayheadTrianglePointsDownFromItsTopEdge) {
    const QPainterPath path = PlayheadTriangle::path(QRectF(0, 0, 11, 7));
    ASSERT_GE(path.elementCount(), 3);
    // The apex sits at the bottom centre (5.5, 7), followed by the top left and top right corners.
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(5.5, 7));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(0, 0));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(11, 0));
}

}  // namespace
}  // namespace kestrova
