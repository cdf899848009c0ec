// Annotations on the real preview canvas of an editor window: which are shown
// and where, what the pointer does with them (selecting, moving a text, a
// spotlight's centre, an arrow's body) and the undo steps a drag makes, on a
// fake clock. Screenshots go to the test output folder.

#include "annotation_canvas_fixture.h"
#include "platform/motion/reduce_motion.h"
#include "support/xsettings_manager.h"

#include <QTest>
#include <QUndoStack>

namespace kestrova {
namespace {

using testing::AnnotationCanvasTest;
using testing::annotationOf;
using testing::pointOf;
using testing::waitUntil;

bool isYellow(QColor color) {
    return std::abs(color.red() - 255) <= 3 && std::abs(color.green() - 204) <= 3 && color.blue() <= 3;
}

TEST_F(AnnotationCanvasTest, ShowsAnAnnotationInItsSpanAndTheSelectedOneAlways) {
    Annotation text = annotationOf(AnnotationType::text, 2, 4);
    text.text = QStringLiteral("Shown");
    text.placement = AnnotationPlacement::topRight;
    text.position = {0.1, 0.9};
    Annotation camera = annotationOf(AnnotationType::camera, 0, 10);
    openWith({text, camera}, 11);
    model->setIncludeCameraOverlay(false);

    ASSERT_TRUE(showAt(4));
    const CanvasHitRegion* region = regionOf(text.id);
    ASSERT_TRUE(region);
    // The top-right anchor, whatever the stored position.
    const QRectF frame = region->area.boundingRect();
    EXPECT_NEAR(frame.center().x(), 820, 0.5);
    EXPECT_NEAR(frame.center().y(), 96, 0.5);
    // The outline's pixel fully under its 2-point line: no outline unselected.
    const QPointF onOutline(std::ceil(frame.left() - 1), std::round(frame.center().y()));
    EXPECT_FALSE(isYellow(shownAt(onOutline)));
    EXPECT_FALSE(regionOf(camera.id)) << "camera overlays are off";

    ASSERT_TRUE(showAt(4.01));
    EXPECT_FALSE(regionOf(text.id));

    model->setSelectedAnnotationID(text.id);
    ASSERT_TRUE(showAt(10));
    ASSERT_TRUE(regionOf(text.id));
    EXPECT_EQ(regionOf(text.id)->area.boundingRect(), frame);
    EXPECT_TRUE(isYellow(shownAt(onOutline)));
    testing::saveScreenshot(canvas.get(), "annotation_canvas_selected_text");

    model->setSelectedAnnotationID(camera.id);
    ASSERT_TRUE(upToDate());
    EXPECT_TRUE(regionOf(camera.id)) << "selected, it shows with camera overlays off";
    EXPECT_FALSE(regionOf(text.id));
}

TEST_F(AnnotationCanvasTest, AnUnselectedTextDraggedTenPointsJumpsUnderThePointer) {
    Annotation text = annotationOf(AnnotationType::text, 0, 10);
    text.text = QStringLiteral("Drag me");
    text.placement = AnnotationPlacement::topRight;
    openWith({text});
    const int steps = undo->count();

    // Grabbed 30 points left of its centre (820, 96): nothing moves before
    // the pointer is 10 points away.
    press({790, 96});
    moveTo({795, 96});
    EXPECT_EQ(stored(0).placement, AnnotationPlacement::topRight);
    EXPECT_EQ(undo->count(), steps);
    moveTo({800, 96});
    EXPECT_EQ(stored(0).placement, AnnotationPlacement::free);
    EXPECT_EQ(stored(0).position, QPointF(0.8, 0.16));
    EXPECT_EQ(undo->count(), steps + 1);
    EXPECT_EQ(undo->undoText(), "Edit Annotation");
    // Past the canvas's edge it is not held back.
    moveTo({1100, 660});
    EXPECT_DOUBLE_EQ(stored(0).position.x(), 1.1);
    EXPECT_DOUBLE_EQ(stored(0).position.y(), 1.1);
    moveTo({500, 300});
    release({500, 300});
    EXPECT_EQ(stored(0).position, QPointF(0.5, 0.5));
    EXPECT_FALSE(model->selectedAnnotationID()) << "a drag leaves the selection alone";
    EXPECT_EQ(undo->count(), steps + 1) << "one step: the clock stood still";

    // A click selects it, without an undo step.
    ASSERT_TRUE(upToDate());
    QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, QPoint(500, 300));
    EXPECT_EQ(model->selectedAnnotationID(), text.id);
    EXPECT_EQ(undo->count(), steps + 1);

    undo->undo();
    EXPECT_EQ(stored(0).placement, AnnotationPlacement::topRight);
}

TEST_F(AnnotationCanvasTest, ADragMakesAnUndoStepEveryQuarterSecond) {
    Annotation text = annotationOf(AnnotationType::text, 0, 10);
    text.text = QStringLiteral("Steps");
    text.position = {0.5, 0.5};
    openWith({text});
    struct Case {
        int moves;  // one every 10 ms
        int steps;
    };
    for (const Case c : {Case{200, 8}, Case{20, 1}}) {
        ASSERT_TRUE(upToDate());
        const QPointF centre = regionOf(text.id)->area.boundingRect().center();
        const int before = undo->count();
        const double start = now;
        press(centre);
        for (int i = 0; i < c.moves; ++i) {
            now = start + i * 10 / 1000.0;
            moveTo(centre + QPointF(10 + i % 100, 0));
        }
        release(centre);
        EXPECT_EQ(undo->count() - before, c.steps) << c.moves << " moves";
        now += 10;
    }
}

TEST_F(AnnotationCanvasTest, DraggingASpotlightsHandleSelectsItAndHoldsItOnTheCanvas) {
    Annotation spotlight = annotationOf(AnnotationType::spotlight, 0, 10);
    spotlight.position = {0.3, 0.5};
    spotlight.spotlightDimming = 0.6;
    openWith({spotlight});
    // The small white handle at its centre; unselected.
    const QPointF centre(300, 300);
    EXPECT_GT(shownAt(centre).lightness(), 200);
    EXPECT_FALSE(isYellow(shownAt(centre)));
    EXPECT_FALSE(isYellow(shownAt(centre + QPointF(6, 0))));
    ASSERT_TRUE(regionOf(spotlight.id));
    EXPECT_EQ(regionOf(spotlight.id)->minimumDistance, 0);

    // The drag starts at the press.
    press(centre);
    EXPECT_EQ(model->selectedAnnotationID(), spotlight.id);
    moveTo({-40, 700});
    EXPECT_EQ(stored(0).position, QPointF(0, 1));
    moveTo({600, 150});
    release({600, 150});
    EXPECT_EQ(stored(0).position, QPointF(0.6, 0.25));
    EXPECT_EQ(stored(0).placement, AnnotationPlacement::free);

    // Selected: the larger yellow handle at its stored place.
    ASSERT_TRUE(upToDate());
    EXPECT_TRUE(isYellow(shownAt({600, 150})));
    EXPECT_TRUE(isYellow(shownAt({605, 150})));
    testing::saveScreenshot(canvas.get(), "annotation_canvas_spotlight");
}

TEST_F(AnnotationCanvasTest, AnArrowMovedAgainstTheEdgeFlattensAndComesBackWithinTheDrag) {
    Annotation arrow = annotationOf(AnnotationType::arrow, 0, 10);
    arrow.arrowStart = {0.1, 0.5};
    arrow.arrowEnd = {0.3, 0.5};
    openWith({arrow});
    // Drawn whole by now.
    ASSERT_TRUE(showAt(1));
    const QPointF middle(200, 300);

    // Unselected it has no handles: a click on it selects it.
    ASSERT_TRUE(regionOf(arrow.id));
    EXPECT_TRUE(regionOf(arrow.id)->toolTip.isEmpty());
    QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, pointOf(middle));
    EXPECT_EQ(model->selectedAnnotationID(), arrow.id);
    ASSERT_TRUE(upToDate());
    const CanvasHitRegion* handle = canvas->interaction().regionAt(middle);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->toolTip, "Drag to move arrow");
    testing::saveScreenshot(canvas.get(), "annotation_canvas_arrow");

    press(middle);
    moveTo(middle - QPointF(200, 0));
    EXPECT_EQ(stored(0).arrowStart, QPointF(0, 0.5));
    EXPECT_EQ(stored(0).arrowEnd, QPointF(0.1, 0.5));
    ASSERT_TRUE(view->activeArrowDragState());
    EXPECT_EQ(view->activeArrowDragState()->start, QPointF(0.1, 0.5));
    moveTo(middle);
    EXPECT_EQ(stored(0).arrowStart, QPointF(0.1, 0.5));
    EXPECT_EQ(stored(0).arrowEnd, QPointF(0.3, 0.5));
    release(middle);
    EXPECT_FALSE(view->activeArrowDragState());

    // The end handle moves the end alone, held on the canvas.
    ASSERT_TRUE(upToDate());
    press({300, 300});
    moveTo({300, 700});
    release({300, 700});
    EXPECT_EQ(stored(0).arrowStart, QPointF(0.1, 0.5));
    EXPECT_EQ(stored(0).arrowEnd, QPointF(0.3, 1));
}

// The preview draws with the desktop's animation switch: at its start time an
// unselected arrow is still to be drawn on, unless the desktop asks for
// reduced motion, which shows it whole at once.
TEST_F(AnnotationCanvasTest, AnArrowAtItsStartIsShownWholeOnlyWhenTheDesktopReducesMotion) {
    testing::XSettingsManager desktop;
    if (!desktop.isConnected()) GTEST_SKIP() << "needs the test session's X display";
    const platform::ReduceMotion& reduce = platform::ReduceMotion::shared();
    desktop.publishAnimations(true);
    ASSERT_TRUE(waitUntil([&] { return !reduce.isOn(); }));
    Annotation arrow = annotationOf(AnnotationType::arrow, 1, 10);
    arrow.arrowStart = {0.1, 0.5};
    arrow.arrowEnd = {0.3, 0.5};
    arrow.arrowColor = QColor(0, 200, 255);
    openWith({arrow});
    const QPointF middle(200, 300);
    const auto isArrowColored = [](QColor color) {
        return color.red() < 30 && std::abs(color.green() - 200) <= 30 && color.blue() > 220;
    };

    ASSERT_TRUE(showAt(1));
    EXPECT_EQ(shownAt(middle), shownAt(middle - QPointF(0, 50))) << "the line is not drawn on yet";

    desktop.publishAnimations(false);
    ASSERT_TRUE(waitUntil([&] { return reduce.isOn() && canvas->isUpToDate(); }));
    EXPECT_TRUE(isArrowColored(shownAt(middle))) << shownAt(middle).name().toStdString();
    testing::saveScreenshot(canvas.get(), "annotation_canvas_arrow_reduced_motion");

    desktop.publishAnimations(true);
    ASSERT_TRUE(waitUntil([&] { return !reduce.isOn() && canvas->isUpToDate(); }));
    EXPECT_EQ(shownAt(middle), shownAt(middle - QPointF(0, 50)));
}

}  // namespace
}  // namespace kestrova
