#include "overlays/animated_rectangle.h"
#include "overlays/brand_watermark_view.h"
#include "overlays/overlay_pixels.h"
#include "overlays/privacy_mask_view.h"
#include "project/annotation.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kestrova {
namespace {

std::vector<QPointF> pointsOf(const QPainterPath& path) {
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) points.emplace_back(path.elementAt(i));
    return points;
}

// The outline is drawn on from the top-left corner down the left edge, along
// the bottom, up the right edge and back along the top.
TEST(AnimatedRectangle, DrawsOnFromTheTopLeftCornerDownward) {
    const QRectF frame(0, 0, 100, 50);
    EXPECT_EQ(pointsOf(AnimatedRectangle{0.25, Qt::red, 4}.path(frame)),
              (std::vector<QPointF>{{0, 0}, {0, 50}, {25, 50}}));
    EXPECT_EQ(pointsOf(AnimatedRectangle{0.75, Qt::red, 4}.path(frame.translated(10, 10))),
              (std::vector<QPointF>{{10, 10}, {10, 60}, {110, 60}, {110, 10}, {85, 10}}));
    EXPECT_TRUE((AnimatedRectangle{0, Qt::red, 4}.path(frame).isEmpty()));

    const QRectF placed(10, 10, 100, 50);
    const QImage image = testing::paintedImage({120, 70}, [&](QPainter& p) {
        AnimatedRectangle{0.5, Qt::red, 4}.paint(p, placed);
    });
    EXPECT_GT(qAlpha(image.pixel(10, 35)), 200) << "left edge";
    EXPECT_GT(qAlpha(image.pixel(60, 60)), 200) << "bottom edge";
    EXPECT_EQ(qAlpha(image.pixel(110, 35)), 0) << "right edge";
    EXPECT_EQ(qAlpha(image.pixel(60, 10)), 0) << "top edge";
}

// The rounded outline starts at the lower end of the top-left corner; its
// corners are polylines of about 8 degrees a segment, at least two.
TEST(AnimatedRoundedRectangle, CornersArePolylinesFromTheLeftEdge) {
    const QRectF frame(0, 0, 100, 50);
    const double r = 12, straightW = 100 - 2 * r, straightH = 50 - 2 * r;
    const double perimeter = 2 * M_PI * r + 2 * (straightW + straightH);

    // The whole outline: a move, then per side a straight line and a
    // corner of 11 segments (90 / 8 = 11.25), closing on its start.
    const QPainterPath whole = AnimatedRoundedRectangle{1, Qt::red, 4, r}.path(frame);
    ASSERT_EQ(whole.elementCount(), 1 + 4 * (1 + 11));
    EXPECT_EQ(QPointF(whole.elementAt(0)), QPointF(0, 12));
    EXPECT_EQ(QPointF(whole.elementAt(1)), QPointF(0, 38));
    EXPECT_NEAR(whole.elementAt(12).x, 12, 1e-9) << "the bottom-left corner ends on the bottom edge";
    EXPECT_NEAR(whole.elementAt(12).y, 50, 1e-9);
    EXPECT_NEAR(whole.currentPosition().x(), 0, 1e-9);
    EXPECT_NEAR(whole.currentPosition().y(), 12, 1e-9);
    EXPECT_NEAR(whole.length(), perimeter, 0.2) << "polyline corners, about the arcs' length";
    // A short piece of the first corner: two segments.
    EXPECT_EQ((AnimatedRoundedRectangle{(straightH + 1) / perimeter, Qt::red, 4, r}.path(frame).elementCount()), 2 + 2);
    EXPECT_TRUE((AnimatedRoundedRectangle{0, Qt::red, 4, r}.path(frame).isEmpty()));

    // A radius of 12 in a 20-point-wide frame is held to 10: the left edge
    // runs from 10 to 90.
    const QPainterPath narrow = AnimatedRoundedRectangle{0.1, Qt::red, 4, 12}.path(QRectF(0, 0, 20, 100));
    EXPECT_EQ(QPointF(narrow.elementAt(0)), QPointF(0, 10));

    // Without a radius it is the plain rectangle.
    for (double progress : {0.1, 0.4, 0.9}) {
        EXPECT_EQ(pointsOf(AnimatedRoundedRectangle{progress, Qt::red, 4, 0}.path(frame)),
                  pointsOf(AnimatedRectangle{progress, Qt::red, 4}.path(frame)))
            << progress;
    }
}

// A focus box draws on over its duration from its start; a duration of 0 or
// less draws it whole at once after the start.
TEST(DrawBoxProgress, GrowsOverTheDrawDuration) {
    struct Case {
        double duration, t, progress;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{2, 9, 0}, Case{2, 11, 0.5}, Case{2, 12, 1}, Case{2, 30, 1}, Case{0, 9, 0},
                         Case{0, 10, 0}, Case{0, 10.01, 1}, Case{-1, 9, 0}, Case{-1, 11, 1}, Case{nan, 11, 1},
                         Case{2, nan, 0}}) {
        Annotation a;
        a.type = AnnotationType::drawBox;
        a.startTime = 10;
        a.drawAnimationDuration = c.duration;
        EXPECT_DOUBLE_EQ(drawBoxProgress(a, c.t), c.progress) << c.duration << " at " << c.t;
    }
}

TEST(PrivacyMaskView, TileShadesAndTheirFills) {
    const std::vector<int> rowZero = {0, 19, 38, 57, 76, 95, 14, 33};
    const std::vector<int> rowOne = {37, 56, 75, 94, 13, 32};
    for (size_t c = 0; c < rowZero.size(); ++c) EXPECT_EQ(PrivacyMaskView::tileShade(0, int(c)), rowZero[c]);
    for (size_t c = 0; c < rowOne.size(); ++c) EXPECT_EQ(PrivacyMaskView::tileShade(1, int(c)), rowOne[c]);

    using F = PrivacyMaskTile;
    const std::vector<F> mosaic = {F::dark, F::dark, F::dark, F::untouched, F::untouched, F::light, F::dark, F::dark};
    const std::vector<F> soft = {F::light, F::light, F::untouched, F::untouched, F::untouched, F::dark, F::light,
                                 F::untouched};
    for (size_t c = 0; c < rowZero.size(); ++c) {
        EXPECT_EQ(PrivacyMaskView{PrivacyMaskStyle::mosaic}.tileFill(rowZero[c]), mosaic[c]) << c;
        EXPECT_EQ(PrivacyMaskView{PrivacyMaskStyle::soft}.tileFill(rowZero[c]), soft[c]) << c;
        EXPECT_EQ(PrivacyMaskView{PrivacyMaskStyle::solid}.tileFill(rowZero[c]), F::untouched);
    }

    for (double block : {0.0, 3.0, 6.0, std::nan("")}) {
        EXPECT_EQ((PrivacyMaskView{PrivacyMaskStyle::soft, Qt::black, 1, 0, nullptr, block}.tileSize()), 6) << block;
    }
    EXPECT_EQ((PrivacyMaskView{PrivacyMaskStyle::soft, Qt::black, 1, 0, nullptr, 10}.tileSize()), 10);
}

QRgb maskPixel(const PrivacyMaskView& view, QSizeF size, QPointF origin, QPoint at) {
    const QImage image = testing::paintedImage({100, 60}, [&](QPainter& p) {
        p.translate(origin);
        p.setClipRect(QRectF(-origin, QSizeF(100, 60)));
        view.drawMask(p, size);
    });
    return image.pixel(at);
}

// A grey mosaic of 10-point tiles: row 0 darkens its first three tiles,
// leaves the fourth and lightens the sixth.
TEST(PrivacyMaskView, MosaicTilesShadeTheColour) {
    const PrivacyMaskView mosaic{PrivacyMaskStyle::mosaic, QColor(128, 128, 128), 1, 0, nullptr, 10};
    const auto at = [&](QPoint p) { return qRed(maskPixel(mosaic, {80, 20}, {}, p)); };
    EXPECT_NEAR(at({5, 5}), std::lround(128 * 0.78), 2);
    EXPECT_EQ(at({35, 5}), 128);
    EXPECT_NEAR(at({55, 5}), std::lround(128 * 0.84 + 255 * 0.16), 2);
    EXPECT_EQ(qAlpha(maskPixel(mosaic, {80, 20}, {}, {90, 5})), 0) << "beyond the mask";

    // A mask far larger than the frame visits only the tiles it shows: here
    // the frame looks at tiles around row and column 10^8.
    const double far = 1e9;
    const QPointF origin(-far, -far);
    const QRgb inside = maskPixel(mosaic, {1e10, 1e10}, origin, {5, 5});
    const PrivacyMaskTile expected = mosaic.tileFill(PrivacyMaskView::tileShade(100000000, 100000000));
    const int red = qRed(inside);
    EXPECT_EQ(red < 128 ? PrivacyMaskTile::dark : red > 128 ? PrivacyMaskTile::light : PrivacyMaskTile::untouched,
              expected);

    const double infinity = std::numeric_limits<double>::infinity();
    for (const QSizeF size : {QSizeF(infinity, 20), QSizeF(20, std::nan(""))}) {
        EXPECT_EQ(qAlpha(maskPixel(mosaic, size, {}, {5, 5})), 0) << "a size that is no number draws nothing";
    }
}

TEST(PrivacyMaskView, ImageStyle) {
    // Without a picture only the colour shows: no pattern, no border.
    const PrivacyMaskView empty{PrivacyMaskStyle::image, QColor(200, 0, 0), 0.5, 8, nullptr, 6};
    const QImage plain = testing::paintedImage({100, 60}, [&](QPainter& p) { empty.paint(p, QRectF(0, 0, 100, 60)); });
    for (QPoint at : {QPoint(20, 3), QPoint(50, 30), QPoint(90, 50)}) EXPECT_EQ(plain.pixel(at), qRgba(100, 0, 0, 128));

    // A picture twice as wide as the square frame is cropped at its sides.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, 60, 100, Qt::green);
    const PrivacyMaskView shown{PrivacyMaskStyle::image, Qt::black, 1, 0, &picture, 6};
    const QImage cropped = testing::paintedImage({50, 50}, [&](QPainter& p) { shown.paint(p, QRectF(0, 0, 50, 50)); });
    EXPECT_EQ(cropped.pixel(2, 25), qRgb(0, 255, 0));
    EXPECT_EQ(cropped.pixel(48, 25), qRgb(0, 0, 255));

    const PrivacyMaskView hidden{PrivacyMaskStyle::image, Qt::black, 0, 0, &picture, 6};
    EXPECT_TRUE(testing::opaqueBounds(testing::paintedImage({50, 50}, [&](QPainter& p) {
                    hidden.paint(p, QRectF(0, 0, 50, 50));
                })).isNull());
}

TEST(BrandWatermarkView, ShownTexts) {
    struct Case {
        QString caption, brand, shownCaption, shownBrand;
    };
    const std::vector<Case> cases = {
        {"", "", "RECORDED WITH", "Kestrova"},
        {"  \n", " \t", "RECORDED WITH", "Kestrova"},
        {"  made by  ", "Acme", "made by", "Acme"},
        {"", "Recorded with  Acme Tools ", "RECORDED WITH", "Acme Tools"},
        {"", "RECORDED WITH acme", "RECORDED WITH", "acme"},
        {"", "recorded with Foo", "RECORDED WITH", "Foo"},
        {"", "Tools recorded with Acme", "RECORDED WITH", "Tools recorded with Acme"},
        {"", "Recorded with ", "RECORDED WITH", "Recorded with"},
    };
    for (const Case& c : cases) {
        const BrandWatermarkView view{BrandingWatermarkStyle::badge, c.caption, c.brand};
        EXPECT_EQ(view.resolvedCaption(), c.shownCaption) << c.caption.toStdString();
        EXPECT_EQ(view.resolvedBrandName(), c.shownBrand) << c.brand.toStdString();
    }
    EXPECT_EQ(BrandWatermarkView{}.accessibilityLabel(), "RECORDED WITH Kestrova");
}

// The badge is centred on its point and filled with its background colour;
// its sizes follow the font size.
TEST(BrandWatermarkView, BadgeIsACapsuleOfItsBackground) {
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    const BrandWatermarkView small{BrandingWatermarkStyle::compact, "", "", 20, 1, Qt::darkGreen, Qt::white};
    const BrandWatermarkView large{BrandingWatermarkStyle::compact, "", "", 40, 1, Qt::darkGreen, Qt::white};
    const QSizeF size = small.size(image);
    EXPECT_NEAR(large.size(image).height(), 2 * size.height(), 2);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        small.paint(p, {200, 100});
    }
    const QRect bounds = testing::opaqueBounds(image, 250);
    EXPECT_NEAR(bounds.center().x(), 200, 1.5);
    EXPECT_NEAR(bounds.center().y(), 100, 1.5);
    EXPECT_NEAR(bounds.height(), size.height(), 2);
    // Between the capsule's round end and the dot: the background.
    EXPECT_EQ(image.pixel(int(200 - size.width() / 2 + size.height() / 2), int(100 - size.height() / 2 + 2)),
              QColor(Qt::darkGreen).rgb());
}

// Offered less width than it needs, the badge layout's brand name shrinks,
// as far as 0.58 of its size, before the badge grows past the offer; the
// compact layout keeps its text size and widens.
TEST(BrandWatermarkView, LongBrandNameShrinksBeforeTheBadgeWidens) {
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    const QString name = QStringLiteral("Northwind Screen Studio");
    BrandWatermarkView badge{BrandingWatermarkStyle::badge, "", name, 20, 1, Qt::darkGreen, Qt::white};
    const QSizeF natural = badge.size(device);

    badge.availableWidth = natural.width() - 40;
    EXPECT_LE(badge.size(device).width(), natural.width() - 40) << "shrunk to the offer";
    EXPECT_GT(badge.size(device).width(), natural.width() - 46) << "and no further";
    EXPECT_LT(badge.size(device).height(), natural.height()) << "a smaller brand line";

    // The brand's own width: the natural badge less its padding, mark and
    // spacing (2 × 14 + 24.4 + 8.4 = 60.8 at F = 20).
    const double brand = natural.width() - 60.8;
    badge.availableWidth = 60.8 + 0.3 * brand;
    EXPECT_NEAR(badge.size(device).width(), 60.8 + 0.58 * brand, 0.03 * brand) << "no smaller than 0.58";
    EXPECT_GT(badge.size(device).width(), badge.availableWidth) << "then wider than offered";

    BrandWatermarkView compact{BrandingWatermarkStyle::compact, "", name, 20, 1, Qt::darkGreen, Qt::white};
    const QSizeF compactNatural = compact.size(device);
    compact.availableWidth = compactNatural.width() / 2;
    EXPECT_EQ(compact.size(device), compactNatural);
}

}  // namespace
}  // namespace kestrova
