// Editing on the real canvas where its picture shows things: privacy masks
// carried with the video by its zoom and the canvas's shape, a click on the
// zoomed picture setting the focus point, boxes grabbed at what they show,
// overlays selected by a click, click areas following an entrance, and the
// selected annotation shown as edited. Screenshots go to the test output
// folder.

#include "annotation_canvas_fixture.h"
#include "editor/window/draw_box_draggable_overlay.h"
#include "editor/window/focus_point_editor.h"
#include "editor/window/preview_frame.h"
#include "platform/style/system_colors.h"
#include "rendering/exact/export_frame_view.h"

#include <QTest>

namespace kestrova {
namespace {

using testing::AnnotationCanvasTest;
using testing::annotationOf;

bool isRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

Annotation redMask(Annotation mask) {
    mask.privacyMaskStyle = PrivacyMaskStyle::solid;
    mask.privacyMaskColor = Qt::red;
    mask.startTime = 0;
    mask.endTime = 10;
    return mask;
}

class CanvasShownEditingTest : public AnnotationCanvasTest {
protected:
    // Where the canvas shows a privacy mask now, in its points.
    QRectF maskShown(const Annotation& mask) const {
        const PreviewFrame frame = PreviewFrame::make(*model, QSizeF(canvas->size()), canvas->playerLayer());
        return ExportFrameView(frame.state).privacyMaskPlacement(mask).shownRect();
    }
    // `shown` as fractions of the recorded frame as the canvas shows it now.
    QRectF onRecording(const QRectF& shown) const {
        const ExportVideoLayout& layout = canvas->videoLayout();
        const QRectF video = zoomedVideoPlacement(layout.videoRect, layout.contentRect, model->currentZoom(),
                                                  model->currentCenterX(), model->currentCenterY())
                                 .rect(layout.videoRect);
        return {(shown.x() - video.x()) / video.width(), (shown.y() - video.y()) / video.height(),
                shown.width() / video.width(), shown.height() / video.height()};
    }
    void zoomTo(double zoom, double centerX, double centerY) {
        model->setCurrentZoom(zoom);
        model->setCurrentCenterX(centerX);
        model->setCurrentCenterY(centerY);
    }
    void drag(QPointF from, QPointF by) {
        now += 10;
        press(from);
        moveTo(from + by / 2);
        moveTo(from + by);
        release(from + by);
    }
};

void expectSameRect(const QRectF& actual, const QRectF& expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << what;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << what;
}

// A new mask sits in the middle of the recording: its picture, its outline
// and the places that take the pointer are one rectangle.
TEST_F(CanvasShownEditingTest, ANewMaskIsDrawnWhereItIsGrabbed) {
    openWith({});
    const Annotation mask = redMask(model->makeAnnotation(AnnotationType::privacyMask));
    ASSERT_EQ(mask.placement, AnnotationPlacement::center);
    model->setAnnotations({mask});
    model->setSelectedAnnotationID(mask.id);
    ASSERT_TRUE(upToDate());
    const QRectF shown = maskShown(mask);
    const QPointF middle = canvas->videoLayout().videoRect.center();
    EXPECT_NEAR(shown.center().x(), middle.x(), 1e-6);
    EXPECT_NEAR(shown.center().y(), middle.y(), 1e-6);
    EXPECT_TRUE(isRed(shownAt(shown.center())));
    EXPECT_TRUE(isRed(shownAt(shown.topLeft() + QPointF(4, 4))));
    const CanvasHitRegion* inside = canvas->interaction().regionAt(shown.center());
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->annotationID, mask.id);
    EXPECT_EQ(inside->area.boundingRect(), shown);
    testing::saveScreenshot(canvas.get(), "canvas_new_privacy_mask");

    // Moving it by what the canvas shows moves it by as much.
    drag(shown.center(), {60, -40});
    ASSERT_TRUE(upToDate());
    expectSameRect(maskShown(stored(0)), shown.translated(60, -40), 1e-6, "moved");
    EXPECT_TRUE(stored(0).anchoredToRecording);
    EXPECT_EQ(stored(0).placement, AnnotationPlacement::free);
}

// A mask covers the same part of the recording at rest, zoomed, cropped and
// on a canvas of another shape; the picture, its click area and a drag on it
// follow. One saved before (placed on the canvas) is carried by the zoom too.
TEST_F(CanvasShownEditingTest, AMaskStaysOnItsPixelsOfTheRecording) {
    Annotation onVideo = redMask(annotationOf(AnnotationType::privacyMask, 0, 10));
    onVideo.anchoredToRecording = true;
    onVideo.position = {0.3, 0.4};
    onVideo.overlaySize = {200, 120};
    Annotation savedBefore = redMask(annotationOf(AnnotationType::privacyMask, 0, 10));
    savedBefore.position = {0.75, 0.7};
    savedBefore.overlaySize = {100, 60};
    openWith({onVideo, savedBefore});
    const QRectF atRest = onRecording(maskShown(onVideo));
    const QRectF beforeAtRest = maskShown(savedBefore);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"zoomed 2.5 near its corner", [&] { zoomTo(2.5, 0.3, 0.35); }},
        {"cropped", [&] {
             zoomTo(1, 0.5, 0.5);
             model->setCanvasCropEnabled(true);
             model->setCanvasCropRegion({0.1, 0.1, 0.6, 0.8});
         }},
        {"on a square canvas, zoomed", [&] {
             canvas->resize(600, 600);
             zoomTo(1.8, 0.4, 0.5);
         }},
    };
    for (const Case& c : cases) {
        c.change();
        ASSERT_TRUE(upToDate()) << c.what;
        const QRectF shown = maskShown(onVideo);
        expectSameRect(onRecording(shown), atRest, 1e-9, c.what);
        EXPECT_TRUE(isRed(shownAt(shown.center()))) << c.what;
        const CanvasHitRegion* inside = canvas->interaction().regionAt(shown.center());
        ASSERT_TRUE(inside) << c.what;
        EXPECT_EQ(inside->area.boundingRect(), shown) << c.what;
    }
    // The mask saved before lies where it was at zoom 1, and a zoom moves
    // and enlarges it with the video.
    model->setCanvasCropEnabled(false);
    canvas->resize(testing::kCanvas);
    zoomTo(2, 0.7, 0.6);
    ASSERT_TRUE(upToDate());
    const QRectF before = maskShown(savedBefore);
    const ExportVideoLayout& layout = canvas->videoLayout();
    const QRectF unzoomedOnVideo((beforeAtRest.x() - layout.contentRect.x()) / layout.contentRect.width(),
                                 (beforeAtRest.y() - layout.contentRect.y()) / layout.contentRect.height(),
                                 beforeAtRest.width() / layout.contentRect.width(),
                                 beforeAtRest.height() / layout.contentRect.height());
    expectSameRect(onRecording(before), unzoomedOnVideo, 1e-9, "saved before, zoomed");
    EXPECT_NEAR(before.width(), 2 * beforeAtRest.width(), 1e-9);
    EXPECT_TRUE(isRed(shownAt(before.center())));
    testing::saveScreenshot(canvas.get(), "canvas_privacy_masks_zoomed");

    // Dragged on the zoomed picture, it lands where it was dropped.
    zoomTo(2, 0.3, 0.4);
    ASSERT_TRUE(upToDate());
    const QRectF zoomed = maskShown(onVideo);
    drag(zoomed.center(), {-30, 24});
    ASSERT_TRUE(upToDate());
    expectSameRect(maskShown(stored(0)), zoomed.translated(-30, 24), 1e-6, "dropped zoomed");
}

// A click on the zoomed picture puts the focus on the point of the video the
// pointer is on.
TEST_F(CanvasShownEditingTest, AClickOnTheZoomedPictureSetsTheFocusWhereItLands) {
    openWith({}, 4);
    EditSegment zoom = testing::segment(SegmentType::zoom, 0, 4);
    zoom.zoomLevel = 2;
    zoom.centerX = 0.25;
    model->setSegments({zoom});
    model->setSelectedSegment(zoom);
    ASSERT_TRUE(showAt(2));
    const double z = model->currentZoom(), cx = model->currentCenterX(), cy = model->currentCenterY();
    ASSERT_GT(z, 1.5) << "the segment's zoom is shown";
    FocusPointEditor* editor = canvas->focusPointEditor();
    ASSERT_TRUE(editor->isVisible());
    const QRectF video = canvas->videoLayout().videoRect;
    // The point of the video shown there: three quarters across and a
    // quarter down the zoomed picture.
    const QPointF click(video.left() + 0.75 * video.width(), video.top() + 0.25 * video.height());
    const double expectedX = 0.5 + 0.25 / z - (0.5 - cx);
    const double expectedY = 0.5 - 0.25 / z - (0.5 - cy);
    QTest::mouseClick(editor, Qt::LeftButton, {}, (click - QPointF(editor->pos())).toPoint());
    ASSERT_TRUE(model->selectedSegment());
    EXPECT_NEAR(model->segments()[0].centerX, expectedX, 0.003);
    EXPECT_NEAR(model->segments()[0].centerY, expectedY, 0.003);
    EXPECT_GT(std::abs(model->segments()[0].centerX - 0.75), 0.1) << "not where it would lie unzoomed";
}

// While zoomed, the ring is drawn on the focus point where the zoomed
// picture shows it: a click on the ring leaves the focus where it is.
TEST_F(CanvasShownEditingTest, TheFocusRingLiesOnTheFocusPointOfTheZoomedPicture) {
    openWith({}, 4);
    // Near a corner, the zoom's centre is held inside the video, so the
    // point does not lie in the middle of the picture.
    EditSegment zoom = testing::segment(SegmentType::zoom, 0, 4);
    zoom.zoomLevel = 2;
    zoom.centerX = 0.15;
    zoom.centerY = 0.8;
    model->setSegments({zoom});
    model->setSelectedSegment(zoom);
    ASSERT_TRUE(showAt(2));
    ASSERT_GT(model->currentZoom(), 1.5) << "the segment's zoom is shown";
    FocusPointEditor* editor = canvas->focusPointEditor();
    ASSERT_TRUE(editor->isVisible());

    const QPointF ring = editor->markerCenter();
    const ExportVideoLayout& layout = canvas->videoLayout();
    const QRectF& video = layout.videoRect;
    const QPointF unzoomed(video.left() + 0.15 * video.width(), video.top() + 0.8 * video.height());
    EXPECT_GT(QLineF(ring, unzoomed).length(), 50) << "not where the point lies unzoomed";
    // Where the picture shows that point of the recording.
    const QRectF picture = zoomedVideoPlacement(video, layout.contentRect, model->currentZoom(),
                                                model->currentCenterX(), model->currentCenterY())
                               .rect(video);
    const QRectF window((video.x() - layout.contentRect.x()) / layout.contentRect.width(),
                        (video.y() - layout.contentRect.y()) / layout.contentRect.height(),
                        video.width() / layout.contentRect.width(), video.height() / layout.contentRect.height());
    EXPECT_NEAR(ring.x(), picture.x() + (window.x() + 0.15 * window.width()) * picture.width(), 1e-6);
    EXPECT_NEAR(ring.y(), picture.y() + (window.y() + 0.8 * window.height()) * picture.height(), 1e-6);

    // The canvas draws it there: green on its stroke, the picture inside it.
    const QImage drawn = canvas->grab().toImage();
    const double stroke = FocusPointEditor::markerDiameter / 2 - FocusPointEditor::markerLineWidth / 2;
    const QColor onRing = drawn.pixelColor(((ring + QPointF(stroke, 0)) * drawn.devicePixelRatio()).toPoint()).toHsv();
    EXPECT_NEAR(onRing.hueF(), platform::SystemColors(canvas->palette()).green().hueF(), 0.05);
    EXPECT_GT(onRing.saturationF(), 0.4);
    testing::saveScreenshot(canvas.get(), "canvas_focus_ring_zoomed");

    QTest::mouseClick(editor, Qt::LeftButton, {}, (ring - QPointF(editor->pos())).toPoint());
    EXPECT_NEAR(model->segments()[0].centerX, 0.15, 0.003);
    EXPECT_NEAR(model->segments()[0].centerY, 0.8, 0.003);
}

// A selected focus box is resized from its visible corner, outside it as
// well as inside, also where a mask above it lies; the mask is untouched.
TEST_F(CanvasShownEditingTest, TheSelectedBoxsEdgesWinOverTheBoxesAboveIt) {
    Annotation box = annotationOf(AnnotationType::drawBox, 0, 10);
    box.position = {0.4, 0.5};  // 300...500 × 240...360
    box.drawBoxSize = {200, 120};
    box.drawBoxWidth = 4;
    box.drawBoxColor = Qt::green;
    Annotation mask = redMask(annotationOf(AnnotationType::privacyMask, 0, 10));
    mask.position = {0.55, 0.5};  // 450...650 × 250...350, over the box's right edge
    mask.overlaySize = {200, 100};
    openWith({box, mask});
    model->setSelectedAnnotationID(box.id);
    ASSERT_TRUE(upToDate());

    // 3 points outside the top-left corner, on its stroke and dashed outline.
    drag({297, 237}, {-20, -10});
    ASSERT_TRUE(upToDate());
    EXPECT_EQ(DrawBoxDraggableOverlay::boxRect(stored(0), testing::kCanvas), QRectF(280, 230, 220, 130));

    // Its right edge under the mask.
    const Annotation maskBefore = stored(1);
    drag({501, 300}, {30, 0});
    ASSERT_TRUE(upToDate());
    EXPECT_EQ(DrawBoxDraggableOverlay::boxRect(stored(0), testing::kCanvas), QRectF(280, 230, 250, 130));
    EXPECT_EQ(stored(1).position, maskBefore.position);
    EXPECT_EQ(stored(1).overlaySize, maskBefore.overlaySize);
    EXPECT_EQ(model->selectedAnnotationID(), box.id);
    // Inside the box, away from its edges, the mask above still takes a click.
    now += 10;
    press({470, 300});
    release({470, 300});
    EXPECT_EQ(model->selectedAnnotationID(), mask.id);
}

// A click selects an overlay as it does every other kind; while an
// annotation enters, its click area is where its entrance shows it.
TEST_F(CanvasShownEditingTest, ClicksLandOnWhatIsDrawn) {
    Annotation overlay = annotationOf(AnnotationType::overlay, 0, 10);
    overlay.position = {0.2, 0.3};  // (200, 180)
    overlay.overlaySize = {160, 100};
    Annotation rising = annotationOf(AnnotationType::text, 1, 3);
    rising.text = QStringLiteral("Rising");
    rising.position = {0.6, 0.5};  // (600, 300)
    rising.animationStyle = AnnotationAnimationStyle::rise;
    rising.animationDuration = 0.5;
    openWith({overlay, rising});

    now += 10;
    press({200, 180});
    release({200, 180});
    EXPECT_EQ(model->selectedAnnotationID(), overlay.id);
    model->setSelectedAnnotationID(std::nullopt);

    // At its start the text is drawn 18 points low; half a second on, in place.
    ASSERT_TRUE(showAt(1));
    const CanvasHitRegion* entering = regionOf(rising.id);
    ASSERT_TRUE(entering);
    EXPECT_NEAR(entering->area.boundingRect().center().y(), 318, 1e-6);
    EXPECT_NEAR(entering->area.boundingRect().center().x(), 600, 1e-6);
    ASSERT_TRUE(showAt(2));
    EXPECT_NEAR(regionOf(rising.id)->area.boundingRect().center().y(), 300, 1e-6);
}

// Selected at a moment its entrance hides it or before it has drawn itself
// on, an annotation is shown whole.
TEST_F(CanvasShownEditingTest, TheSelectedAnnotationIsShownAsEdited) {
    Annotation arrow = annotationOf(AnnotationType::arrow, 1, 3);
    arrow.animationStyle = AnnotationAnimationStyle::fade;
    arrow.arrowStyle = ArrowAnnotationStyle::click;
    arrow.arrowStart = {0.2, 0.2};
    arrow.arrowEnd = {0.2, 0.8};  // (200, 120) to (200, 480)
    arrow.arrowColor = Qt::red;
    arrow.arrowWidth = 8;
    arrow.animationDuration = 0.6;
    Annotation box = annotationOf(AnnotationType::drawBox, 1, 3);
    box.position = {0.6, 0.5};  // 500...700 × 240...360
    box.drawBoxSize = {200, 120};
    box.drawBoxWidth = 6;
    box.drawBoxColor = Qt::red;
    box.drawAnimationDuration = 0.5;
    openWith({arrow, box});
    ASSERT_TRUE(showAt(1));
    // The red points of the canvas within `area`.
    const auto redIn = [this](const QRectF& area) {
        int red = 0;
        for (double y = area.top(); y < area.bottom(); y += 2)
            for (double x = area.left(); x < area.right(); x += 2) red += isRed(shownAt({x, y})) ? 1 : 0;
        return red;
    };
    const QRectF aroundArrow(170, 100, 60, 400), aroundBox(490, 230, 220, 140);
    EXPECT_EQ(redIn(aroundArrow), 0);
    EXPECT_EQ(redIn(aroundBox), 0);
    model->setSelectedAnnotationID(arrow.id);
    ASSERT_TRUE(upToDate());
    EXPECT_GT(redIn(aroundArrow), 200) << "the arrow, its whole length";
    model->setSelectedAnnotationID(box.id);
    ASSERT_TRUE(upToDate());
    EXPECT_GT(redIn(aroundBox), 300) << "the focus box, drawn on whole";
    testing::saveScreenshot(canvas.get(), "canvas_selected_as_edited");
}

}  // namespace
}  // namespace kestrova
