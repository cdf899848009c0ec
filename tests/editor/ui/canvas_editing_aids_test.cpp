// The editing aids drawn over the canvas's picture, alone on black: the
// handles' sizes and colours, the selected text's and overlay's outlines.

#include "editor/model/editor_test_support.h"
#include "editor/window/canvas_editing_aids.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_settings.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

constexpr QSizeF kCanvas(400, 300);
const QColor kYellow(255, 204, 0);

Annotation shownAnnotation(AnnotationType type) {
    Annotation a = testing::annotation(type, 0, 10);
    a.animationStyle = AnnotationAnimationStyle::none;
    return a;
}

// A canvas frame at 1 s: one preview point one pixel.
ExportFrameState frameWith(std::vector<Annotation> annotations, std::optional<QUuid> editing) {
    ExportSettings settings;
    settings.padding = 0;
    settings.sourcePreviewWidth = kCanvas.width();
    settings.sourcePreviewHeight = kCanvas.height();
    settings.annotations = std::move(annotations);
    ExportFrameState frame;
    frame.settings = std::make_shared<const ExportSettings>(std::move(settings));
    frame.sourceSize = kCanvas;
    frame.outputSize = kCanvas;
    frame.time = 1;
    frame.editorCanvas = true;
    frame.editingAnnotationID = editing;
    return frame;
}

QImage aidsOf(const ExportFrameState& frame) {
    QImage image(kCanvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    CanvasEditingAids(frame).paint(painter);
    return image;
}

bool near(QColor actual, QColor expected, int tolerance = 4) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

#define EXPECT_PIXEL(image, x, y, expected)                                                         \
    EXPECT_TRUE(near((image).pixelColor(x, y), expected))                                           \
        << "at " << (x) << ", " << (y) << ": " << (image).pixelColor(x, y).name().toStdString()   \
        << " instead of " << QColor(expected).name().toStdString()

TEST(CanvasEditingAids, HandlesOfSpotlightsAndOfTheSelectedArrow) {
    Annotation spotlight = shownAnnotation(AnnotationType::spotlight);
    spotlight.position = {0.25, 0.5};  // (100, 150)
    Annotation arrow = shownAnnotation(AnnotationType::arrow);
    arrow.arrowStart = {0.5, 0.5};  // (200, 150) to (300, 150)
    arrow.arrowEnd = {0.75, 0.5};
    arrow.arrowColor = Qt::red;

    // Unselected: no aid (the frame draws the spotlight's handle); the
    // arrow none.
    const QImage plain = aidsOf(frameWith({spotlight, arrow}, std::nullopt));
    EXPECT_PIXEL(plain, 100, 150, Qt::black);
    EXPECT_PIXEL(plain, 250, 150, Qt::black);

    // Selected: 14 points, yellow inside a white rim.
    const QImage spot = aidsOf(frameWith({spotlight, arrow}, spotlight.id));
    EXPECT_PIXEL(spot, 100, 150, kYellow);
    EXPECT_PIXEL(spot, 105, 150, kYellow);
    EXPECT_GT(spot.pixelColor(107, 150).blue(), 150) << "the white rim around 7 points out";

    // The selected arrow: its ends in its colour ringed white, the middle
    // white ringed in its colour.
    const QImage ends = aidsOf(frameWith({spotlight, arrow}, arrow.id));
    EXPECT_PIXEL(ends, 200, 150, Qt::red);
    EXPECT_PIXEL(ends, 300, 150, Qt::red);
    EXPECT_GT(ends.pixelColor(206, 150).blue(), 150) << "white rim of the start";
    EXPECT_PIXEL(ends, 250, 150, QColor(242, 242, 242));
    EXPECT_PIXEL(ends, 256, 150, Qt::red);
}

// An unselected spotlight's 10-point white handle is part of the canvas's
// frame, in the spotlight's place among the annotations: a later one covers
// it. An export draws no handle.
TEST(CanvasEditingAids, AnUnselectedSpotlightsHandleLiesUnderLaterAnnotations) {
    Annotation spotlight = shownAnnotation(AnnotationType::spotlight);
    spotlight.position = {0.25, 0.5};  // (100, 150)
    Annotation box = shownAnnotation(AnnotationType::privacyMask);
    box.privacyMaskStyle = PrivacyMaskStyle::solid;
    box.privacyMaskColor = Qt::blue;
    box.privacyMaskOpacity = 1;
    box.privacyMaskCornerRadius = 0;
    box.overlaySize = {40, 40};
    box.position = {0.3, 0.5};  // 100...140 × 130...170: over the handle's right half
    ExportFrameState frame = frameWith({spotlight, box}, std::nullopt);
    const QImage canvas = ExportFrameView(frame).render();
    EXPECT_PIXEL(canvas, 97, 150, QColor(217, 217, 217)) << "the handle";
    EXPECT_PIXEL(canvas, 103, 150, Qt::blue) << "the later mask over it";
    EXPECT_PIXEL(canvas, 107, 150, Qt::blue);
    frame.editorCanvas = false;
    EXPECT_PIXEL(ExportFrameView(frame).render(), 97, 150, Qt::black) << "no handle in an export";
}

TEST(CanvasEditingAids, OutlinesOfTheSelectedTextAndOverlay) {
    Annotation text = shownAnnotation(AnnotationType::text);
    text.text = QStringLiteral("Outlined");
    text.position = {0.5, 0.25};
    Annotation overlay = shownAnnotation(AnnotationType::overlay);
    overlay.overlaySize = {120, 60};
    overlay.position = {0.5, 0.75};  // (140, 195) to (260, 255)
    const struct {
        const Annotation& annotation;
        QColor line;
        double radius;
    } cases[] = {{text, kYellow, 8}, {overlay, QColor(128, 102, 0), 4}};
    QImage measure(1, 1, QImage::Format_ARGB32_Premultiplied);
    for (const auto& c : cases) {
        const ExportFrameState frame = frameWith({text, overlay}, c.annotation.id);
        const std::optional<QRectF> shown = ExportFrameView(frame).annotationFrame(c.annotation, measure);
        ASSERT_TRUE(shown);
        const QImage outlined = aidsOf(frame);
        // The 2-point line runs on the frame's edge: the pixel wholly under it.
        const int left = int(std::ceil(shown->left() - 1));
        const int middle = int(shown->center().y());
        EXPECT_PIXEL(outlined, left, middle, c.line);
        EXPECT_PIXEL(outlined, left + 3, middle, Qt::black) << "not filled";
        // The corner is rounded off: a square one's line would cover it.
        const QPointF corner = shown->topLeft() - QPointF(0.5, 0.5);
        EXPECT_PIXEL(outlined, int(std::floor(corner.x())), int(std::floor(corner.y())), Qt::black) << c.radius;
        EXPECT_PIXEL(aidsOf(frameWith({text, overlay}, std::nullopt)), left, middle, Qt::black);
    }
}

}  // namespace
}  // namespace kestrova
