/*
 * Tests how the annotation inspector shows and edits annotations, on an editor model with an undo
 * stack and a clock the test sets. select installs one annotation and selects it, after which the
 * inspector shows its header, times and controls. Edits go through the model and are checked as
 * undo steps with f.expectStep or f.expectNoStep. The clock f.now places edits in time, because
 * continuous edits within a quarter second merge into one step.
 */
#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/annotation_inspector.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/menu_picker.h"
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::annotation;

// The inspector of a model with an undo stack and a clock the test sets.
struct AnnotationInspectorTest : ::testing::Test {
    // The 10 s duration bounds where a duplicate can land, and showing the widget makes isVisible
    // meaningful for its rows.
    AnnotationInspectorTest() {
        model.setDuration(10);
        inspector.resize(340, 400);
        inspector.show();
    }

    // Replaces every annotation with a and selects it; the returned reference points into the
    // model's list and goes stale at the next change to that list.
    const Annotation& select(Annotation a) {
        model.setAnnotations({a});
        model.setSelectedAnnotationID(a.id);
        return model.annotations().front();
    }
    const Annotation& stored() const { return model.annotations().front(); }

    testing::CommandFixture f;
    // Declared after f so the reference binds to a model that already exists; the inspector, built
    // from it, comes last for the same reason.
    EditorViewModel& model = f.model;
    AnnotationInspector inspector{model};
};

TEST_F(AnnotationInspectorTest, TheHeaderTimesAndCommonControlsFollowTheAnnotation) {
    struct Case {
        AnnotationType type;
        double start, end;
        AnnotationAnimationStyle animation;
        const char* title;
        const char* span;
        const char* length;
        bool placement, animationMenu, duration;
    };
    // Times read as minutes, seconds and tenths, so 75.5 s shows as 1:15.5. An end before the
    // start gives a length of zero. Text with no animation hides the duration row, an arrow hides
    // placement, and a camera hides all three.
    const Case cases[] = {
        {AnnotationType::drawBox, 1.25, 3.0, AnnotationAnimationStyle::fade, "Focus Box Properties", "0:01.2 - 0:03.0",
         "0:01.7", true, true, true},
        {AnnotationType::text, 75.5, 80, AnnotationAnimationStyle::none, "Text Properties", "1:15.5 - 1:20.0",
         "0:04.5", true, true, false},
        {AnnotationType::arrow, 3, 2, AnnotationAnimationStyle::pop, "Arrow Properties", "0:03.0 - 0:02.0", "0:00.0",
         false, true, true},
        {AnnotationType::camera, 0, 2, AnnotationAnimationStyle::fade, "Camera Properties", "0:00.0 - 0:02.0",
         "0:02.0", false, false, false},
    };
    for (const Case& c : cases) {
        Annotation a = annotation(c.type, c.start, c.end);
        a.animationStyle = c.animation;
        a.animationDuration = 0.35;
        a.placement = AnnotationPlacement::lowerThird;
        select(a);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(inspector.title()->text(), c.title);
        EXPECT_EQ(inspector.timeSpan()->text(), c.span);
        EXPECT_EQ(inspector.length()->text(), c.length);
        EXPECT_EQ(inspector.placementPicker()->isVisible(), c.placement);
        EXPECT_EQ(inspector.animationPicker()->isVisible(), c.animationMenu);
        EXPECT_EQ(inspector.durationRow()->isVisible(), c.duration);
        if (c.placement) { EXPECT_EQ(inspector.placementPicker()->menu()->currentText(), "Lower Third"); }
        if (c.duration) { EXPECT_EQ(inspector.durationReadout()->text(), "0.35s"); }
    }
    EXPECT_EQ(f.stack.count(), 0) << "showing annotations writes nothing";
}

TEST_F(AnnotationInspectorTest, APlacementMovesTheAnnotationToItsAnchorInOneStep) {
    Annotation a = annotation(AnnotationType::text, 1, 3);
    a.position = QPointF(0.2, 0.3);
    select(a);
    QComboBox* menu = inspector.placementPicker()->menu();
    // Eight placements, with Center at index 4.
    ASSERT_EQ(menu->count(), 8);
    EXPECT_EQ(menu->itemText(4), "Center");
    EXPECT_EQ(menu->itemIcon(4).name(), "scope");

    // Choosing Center moves the position to the centre anchor 0.5, 0.5 in a single undo step.
    f.expectStep("Edit Annotation", [&] { emit menu->activated(4); });
    EXPECT_EQ(stored().placement, AnnotationPlacement::center);
    EXPECT_EQ(stored().position, QPointF(0.5, 0.5));
    EXPECT_EQ(menu->currentText(), "Center");

    // Advancing the clock by a second keeps this edit out of the previous step's merge window.
    f.now += 1;
    f.expectStep("Edit Annotation", [&] { emit menu->activated(0); });
    EXPECT_EQ(stored().placement, AnnotationPlacement::free);
    EXPECT_EQ(stored().position, QPointF(0.5, 0.5)) << "Free keeps the place the anchor gave";
}

TEST_F(AnnotationInspectorTest, ContinuousEditsMakeOneStepPerQuarterSecond) {
    Annotation a = annotation(AnnotationType::text, 1, 3);
    a.animationStyle = AnnotationAnimationStyle::fade;
    a.animationDuration = 0.3;
    select(a);
    DoubleSlider* slider = inspector.durationSlider();
    // Three key presses at 100.0, 100.2 and 100.4 s each add 0.05, giving 0.35, 0.4 and 0.45. The
    // first two fall within a quarter second and merge, and the third starts a new step, so undo
    // returns to 0.4 and then to 0.3.
    for (const double at : {0.0, 0.2, 0.4}) {
        f.now = 100 + at;
        QTest::keyClick(slider, Qt::Key_Right);
    }
    EXPECT_EQ(f.stack.count(), 2) << "writes at 0, 0.2 and 0.4 s";
    EXPECT_DOUBLE_EQ(stored().animationDuration, 0.45);
    EXPECT_EQ(inspector.durationReadout()->text(), "0.45s");
    f.stack.undo();
    EXPECT_DOUBLE_EQ(stored().animationDuration, 0.4);
    f.stack.undo();
    EXPECT_DOUBLE_EQ(stored().animationDuration, 0.3);
}

TEST_F(AnnotationInspectorTest, EditsOfACameraOverlayWithKeyframesReplaceTheKeyframeNearThePlayhead) {
    Annotation camera = annotation(AnnotationType::camera, 0, 4);
    const CameraKeyframe first{QUuid::createUuid(), 1.0, QPointF(0.2, 0.2), QSizeF(100, 75), KeyframeEasing::linear};
    const CameraKeyframe second{QUuid::createUuid(), 2.0, QPointF(0.4, 0.4), QSizeF(100, 75), KeyframeEasing::linear};
    camera.cameraKeyframes = {first, second};
    select(camera);
    // The playhead at 1.02 lies close to the keyframe at 1.0, which the edit replaces.
    model.setCurrentTime(1.02);
    AnnotationEditor editor(model);
    editor.show(stored());
    f.expectStep("Edit Annotation", [&] { editor.edit([](Annotation& a) { a.position = QPointF(0.7, 0.6); }); });
    ASSERT_EQ(stored().cameraKeyframes.size(), 2u);
    const CameraKeyframe& replaced = stored().cameraKeyframes[0];
    EXPECT_NE(replaced.id, first.id);
    EXPECT_DOUBLE_EQ(replaced.time, 1.02);
    EXPECT_EQ(replaced.position, QPointF(0.7, 0.6));
    // The replacement is a new keyframe at the playhead with easeInOut easing, not an update of
    // the old one.
    EXPECT_EQ(replaced.easing, KeyframeEasing::easeInOut);
    EXPECT_EQ(stored().cameraKeyframes[1].id, second.id);

    // An annotation deleted meanwhile takes no edit.
    model.setAnnotations({});
    f.expectNoStep([&] { editor.edit([](Annotation& a) { a.position = QPointF(0.1, 0.1); }); });
}

TEST_F(AnnotationInspectorTest, DuplicateDeleteAndClose) {
    select(annotation(AnnotationType::text, 2, 4));
    // A 2 s copy placed at the 9.5 s playhead would end past the 10 s duration, and the test
    // expects it at 8 to 10.
    model.setCurrentTime(9.5);
    f.expectStep("Duplicate Annotation", [&] { QTest::mouseClick(inspector.duplicateButton(), Qt::LeftButton); });
    ASSERT_EQ(model.annotations().size(), 2u);
    const Annotation copy = model.annotations()[1];
    EXPECT_DOUBLE_EQ(copy.startTime, 8);
    EXPECT_DOUBLE_EQ(copy.endTime, 10);
    EXPECT_EQ(model.selectedAnnotationID(), copy.id);
    EXPECT_EQ(inspector.timeSpan()->text(), "0:08.0 - 0:10.0") << "the inspector shows the copy";

    f.expectStep("Delete Annotation", [&] { QTest::mouseClick(inspector.deleteButton(), Qt::LeftButton); });
    EXPECT_EQ(model.annotations().size(), 1u);
    // Deleting also clears the selection.
    EXPECT_FALSE(model.selectedAnnotationID());

    model.setSelectedAnnotationID(model.annotations()[0].id);
    const int steps = f.stack.count();
    // Close only deselects the annotation.
    QTest::mouseClick(inspector.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(model.selectedAnnotationID());
    EXPECT_EQ(f.stack.count(), steps) << "closing registers nothing";
}

TEST_F(AnnotationInspectorTest, RefreshesWriteNothing) {
    Annotation a = annotation(AnnotationType::text, 1, 3);
    a.animationDuration = 1.5;  // outside the slider's range, from a project
    select(a);
    f.expectNoStep([&] {
        // Sixty playhead ticks refresh the inspector without writing the slider's value back.
        for (int tick = 0; tick < 60; ++tick) model.setCurrentTime(tick / 60.0);
    }, "a second of playback");
    EXPECT_EQ(stored().animationDuration, 1.5) << "a stored value outside the range stays";
    // The readout shows the stored 1.5 with two decimals, not the slider's limit.
    EXPECT_EQ(inspector.durationReadout()->text(), "1.50s");
}

}  // namespace
}  // namespace kestrova
