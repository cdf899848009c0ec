#include "rendering/layers/layer_renderer.h"
#include "rendering/layers/shape_layer.h"
#include "rendering/layers/text_layer.h"
#include "rendering/layers/trimmed_path.h"

#include <QImage>
#include <QtConcurrent>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kestrova {
namespace {

// Renders a tree into a transparent 100 × 100 picture.
QImage render(const Layer& root) {
    QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    LayerRenderer().render(root, target);
    return target;
}

std::unique_ptr<Layer> rootLayer() {
    auto root = std::make_unique<Layer>();
    root->frame = QRectF(0, 0, 100, 100);
    return root;
}

bool isColour(const QImage& image, int x, int y, QColor colour) { return image.pixelColor(x, y) == colour; }

TEST(LayerRenderer, PlacesLayersInAYUpSpaceWithUprightContents) {
    auto root = rootLayer();
    // A 2 × 2 picture, green above blue, stretched over (10, 20, 30, 40):
    // with y up that is device rows 40...79, green on top.
    Layer& picture = root->addSublayer();
    picture.frame = QRectF(10, 20, 30, 40);
    picture.contents = QImage(2, 2, QImage::Format_RGB32);
    picture.contents.setPixel(0, 0, qRgb(0, 255, 0));
    picture.contents.setPixel(1, 0, qRgb(0, 255, 0));
    picture.contents.setPixel(0, 1, qRgb(0, 0, 255));
    picture.contents.setPixel(1, 1, qRgb(0, 0, 255));
    picture.magnificationFilter = ScalingFilter::nearest;
    // A bar 40 wide and 6 high, turned a quarter about its centre (70, 50).
    Layer& bar = root->addSublayer();
    bar.frame = QRectF(50, 47, 40, 6);
    bar.backgroundColor = Qt::red;
    bar.transform.rotate(90);

    const QImage image = render(*root);
    EXPECT_TRUE(isColour(image, 25, 45, Qt::green));
    EXPECT_TRUE(isColour(image, 25, 75, Qt::blue));
    EXPECT_TRUE(isColour(image, 25, 38, Qt::transparent));
    EXPECT_TRUE(isColour(image, 25, 81, Qt::transparent));
    EXPECT_TRUE(isColour(image, 9, 60, Qt::transparent));
    EXPECT_TRUE(isColour(image, 70, 32, Qt::red));
    EXPECT_TRUE(isColour(image, 70, 68, Qt::red));
    EXPECT_TRUE(isColour(image, 55, 50, Qt::transparent));
}

TEST(LayerRenderer, ClipsToRoundedBoundsAndMasks) {
    auto root = rootLayer();
    // A container (20, 20, 60, 60) with corner radius 20 clips a sublayer that
    // overflows it on every side.
    Layer& clipped = root->addSublayer();
    clipped.frame = QRectF(20, 20, 60, 60);
    clipped.cornerRadius = 20;
    clipped.masksToBounds = true;
    Layer& overflow = clipped.addSublayer();
    overflow.frame = QRectF(-10, -10, 80, 80);
    overflow.backgroundColor = Qt::blue;

    QImage image = render(*root);
    EXPECT_TRUE(isColour(image, 50, 50, Qt::blue));
    EXPECT_TRUE(isColour(image, 50, 21, Qt::blue));
    EXPECT_TRUE(isColour(image, 21, 21, Qt::transparent));  // the rounded corner
    EXPECT_TRUE(isColour(image, 15, 50, Qt::transparent));  // outside the bounds

    clipped.masksToBounds = false;
    image = render(*root);
    EXPECT_TRUE(isColour(image, 21, 21, Qt::blue));
    EXPECT_TRUE(isColour(image, 15, 50, Qt::blue));

    // A mask lets through what its alpha covers: here the frame minus a hole
    // of radius 10 around (50, 50), as the lens dimming cuts it.
    auto mask = std::make_unique<ShapeLayer>();
    mask->frame = clipped.bounds();
    mask->path.addRect(QRectF(-10, -10, 80, 80));
    mask->path.addEllipse(QPointF(30, 30), 10, 10);
    mask->path.setFillRule(Qt::OddEvenFill);
    mask->fillColor = Qt::black;
    clipped.mask = std::move(mask);
    image = render(*root);
    EXPECT_TRUE(isColour(image, 50, 50, Qt::transparent));
    EXPECT_TRUE(isColour(image, 50, 30, Qt::blue));
    EXPECT_TRUE(isColour(image, 15, 50, Qt::blue));
}

TEST(LayerRenderer, OpacityAppliesToTheLayerAndItsSublayersAsOneGroup) {
    auto root = rootLayer();
    Layer& group = root->addSublayer();
    group.frame = QRectF(10, 10, 60, 60);
    group.backgroundColor = Qt::red;
    group.opacity = 0.5;
    Layer& inner = group.addSublayer();
    inner.frame = QRectF(20, 20, 60, 60);  // overlaps the parent, reaches beyond it
    inner.backgroundColor = Qt::red;

    const QImage image = render(*root);
    const QColor parentOnly = image.pixelColor(15, 85);
    const QColor overlap = image.pixelColor(50, 50);
    const QColor innerOnly = image.pixelColor(85, 15);
    EXPECT_NEAR(parentOnly.alphaF(), 0.5, 0.01);
    EXPECT_EQ(overlap, parentOnly);  // not 0.75, as two separate half-transparent layers would give
    EXPECT_EQ(innerOnly, parentOnly);
}

TEST(LayerRenderer, ShadowFollowsWhatTheLayerDraws) {
    auto root = rootLayer();
    // A picture opaque on its left half only, casting a sharp shadow 20 to
    // the right: the shadow shows through the transparent right half.
    Layer& cursor = root->addSublayer();
    cursor.frame = QRectF(20, 20, 40, 40);
    cursor.contents = QImage(40, 40, QImage::Format_ARGB32_Premultiplied);
    cursor.contents.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 20; ++x) cursor.contents.setPixel(x, y, qRgb(255, 255, 255));
    }
    cursor.shadow.color = Qt::black;
    cursor.shadow.opacity = 1;
    cursor.shadow.radius = 0;
    cursor.shadow.offset = QPointF(20, 0);

    const QImage image = render(*root);
    EXPECT_TRUE(isColour(image, 30, 50, Qt::white));
    EXPECT_TRUE(isColour(image, 50, 50, Qt::black));        // shadow of the opaque half
    EXPECT_TRUE(isColour(image, 70, 50, Qt::transparent));  // the shadow is only as wide as the opaque half
}

TEST(LayerRenderer, TextReadsUprightFromTheTopOfItsBounds) {
    auto root = rootLayer();
    auto& text = root->addSublayer<TextLayer>();
    text.frame = QRectF(0, 0, 100, 100);
    text.string = QStringLiteral("T");
    text.fontSize = 80;
    text.foregroundColor = Qt::black;
    text.alignment = Qt::AlignHCenter;

    const QImage image = render(*root);
    const auto inkInRow = [&](int y) {
        int ink = 0;
        for (int x = 0; x < 100; ++x) ink += qAlpha(image.pixel(x, y)) > 128;
        return ink;
    };
    int top = 0;
    while (top < 100 && inkInRow(top) == 0) ++top;
    int bottom = 99;
    while (bottom > top && inkInRow(bottom) == 0) --bottom;
    ASSERT_LT(top, bottom);
    EXPECT_LT(top, 40);                                          // drawn from the top, not from the bottom
    EXPECT_GT(inkInRow(top + 2), 3 * inkInRow(bottom - 2));      // the bar of the T is on top
}

// A trimmed outline keeps the asked share of the length, from the path's
// start, across subpaths, and along curves.
TEST(TrimmedPath, KeepsTheAskedShareOfTheLength) {
    QPainterPath rect;
    rect.addRect(0, 0, 100, 50);  // from (0, 0) along the top, 300 around
    const struct {
        double start, end;
        double length;
        QPointF first, last;
    } cases[] = {
        {0, 0.5, 150, {0, 0}, {100, 50}},
        {0.25, 0.75, 150, {75, 0}, {25, 50}},
        {-1, 2, 300, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        const QPainterPath part = trimmedPath(rect, c.start, c.end);
        EXPECT_NEAR(part.length(), c.length, 1e-9) << c.start << "..." << c.end;
        EXPECT_EQ(part.pointAtPercent(0), c.first) << c.start << "..." << c.end;
        EXPECT_EQ(part.pointAtPercent(1), c.last) << c.start << "..." << c.end;
    }
    EXPECT_TRUE(trimmedPath(rect, 0.5, 0.5).isEmpty());
    EXPECT_TRUE(trimmedPath(rect, 0.8, 0.2).isEmpty());

    QPainterPath twoLines;
    twoLines.moveTo(0, 0);
    twoLines.lineTo(10, 0);
    twoLines.moveTo(0, 10);
    twoLines.lineTo(10, 10);
    const QPainterPath middle = trimmedPath(twoLines, 0.25, 0.75);
    ASSERT_EQ(middle.elementCount(), 4);
    EXPECT_EQ(QPointF(middle.elementAt(0)), QPointF(5, 0));
    EXPECT_EQ(QPointF(middle.elementAt(2)), QPointF(0, 10));
    EXPECT_EQ(QPointF(middle.elementAt(3)), QPointF(5, 10));

    QPainterPath circle;
    circle.addEllipse(QPointF(0, 0), 50, 50);
    const QPainterPath half = trimmedPath(circle, 0, 0.5);
    EXPECT_NEAR(half.length(), std::numbers::pi * 50, 0.3);
    for (int i = 0; i < half.elementCount(); ++i) {
        const QPointF p = half.elementAt(i);
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 50, 0.2);
    }
}

// A shape layer strokes only the trimmed part of its outline.
TEST(LayerRenderer, StrokesTheTrimmedOutline) {
    auto root = rootLayer();
    auto& shape = root->addSublayer(std::make_unique<ShapeLayer>());
    shape.frame = root->bounds();
    shape.path.addRect(20, 20, 60, 60);  // y up: from the lower left along the bottom row
    shape.strokeColor = Qt::red;
    shape.lineWidth = 4;
    shape.strokeEnd = 0.5;
    const QImage image = render(*root);
    // Bottom edge and right edge drawn (picture rows 80 and the column 80);
    // top and left not.
    EXPECT_TRUE(isColour(image, 50, 80, Qt::red));
    EXPECT_TRUE(isColour(image, 80, 50, Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(50, 20)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 50)), 0);
}

TEST(LayerRenderer, DrawsOnWorkerThreadsAsOnTheMainThread) {
    // Export draws frames on several workers at once: text, shadows and masks
    // must come out the same there as on the main thread.
    const auto draw = [] {
        auto root = rootLayer();
        auto& label = root->addSublayer<TextLayer>();
        label.frame = QRectF(5, 30, 90, 40);
        label.string = QStringLiteral("Export 42");
        label.fontSize = 22;
        label.backgroundColor = QColor(20, 20, 20, 220);
        label.cornerRadius = 8;
        label.shadow.opacity = 0.6;
        label.shadow.radius = 6;
        label.shadow.offset = QPointF(0, -4);
        return render(*root);
    };
    const QImage reference = draw();
    const QList<QImage> drawn = QtConcurrent::blockingMapped(QList<int>{0, 1, 2, 3, 4, 5}, [&](int) { return draw(); });
    for (const QImage& image : drawn) EXPECT_EQ(image, reference);
}

}  // namespace
}  // namespace kestrova
