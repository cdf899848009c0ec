// The kind panels with keyframes (camera overlay and spotlight) and the
// keyframe rows they share with the segment inspector.

#include "annotation_panel_fixture.h"

#include "editor/inspectors/camera_annotation_panel.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/keyframe_list.h"
#include "editor/inspectors/menu_picker.h"
#include "editor/inspectors/segmented.h"
#include "editor/inspectors/slider_row.h"
#include "editor/inspectors/spotlight_panel.h"
#include "platform/motion/animation_transaction.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace kestrova {
namespace {

using testing::moveSlider;

// Every key gets the same position and size, so camera keys differ only by time and a fresh id.
CameraKeyframe cameraKey(double time) {
    CameraKeyframe key;
    key.id = QUuid::createUuid();
    key.time = time;
    key.position = {0.3, 0.4};
    key.size = {200, 150};
    return key;
}

// Every key gets radius 100 and dimming 0.5, so spotlight keys differ only by time and id.
SpotlightKeyframe spotlightKey(double time) {
    SpotlightKeyframe key;
    key.id = QUuid::createUuid();
    key.time = time;
    key.radius = 100;
    key.dimming = 0.5;
    return key;
}

// Returns the time buttons' texts in row order. For example, keys at 1, 2 and 3 s give "0:01.0",
// "0:02.0", "0:03.0", which lets a test check the listed order.
std::vector<QString> rowTimes(const KeyframeList& list) {
    std::vector<QString> times;
    for (int row = 0; row < list.rowCount(); ++row) times.push_back(list.timeButton(row)->text());
    return times;
}

using KeyframePanelsTest = testing::AnnotationPanelFixture;

// The test starts from a spline shape with a 2 px border, shadow 0.5 and scale 1.26. The zoom
// readout shows one decimal, 1.3x, and a spline shape selects segment 2, Rounded. Each template
// click is one "Edit Annotation" step that writes shape, border and shadow together.
TEST_F(KeyframePanelsTest, CameraTemplatesFollowTheStoredFrame) {
    CameraAnnotationPanel& panel = select<CameraAnnotationPanel>(AnnotationType::camera, [](Annotation& a) {
        a.cameraBorderWidth = 2;
        a.cameraShadowOpacity = 0.5;
        a.cameraShape = CameraShapeStyle::spline;
        a.cameraScale = 1.26;
    });
    EXPECT_FALSE(panel.keyframeList()->isVisible()) << "no keyframes, no section";
    EXPECT_EQ(panel.zoomRow()->readout()->text(), "1.3x");
    EXPECT_EQ(panel.templatePicker()->currentIndex(), 2) << "an organic framed shape reads as Rounded";
    EXPECT_TRUE(panel.borderGroup()->isVisible());

    struct Case {
        int segment;
        const char* title;
        CameraShapeStyle shape;
        double border, shadow;
        bool borderGroup;
    };
    // Read in sequence: Circle widens the 2 px border to 4 and keeps the 0.5 shadow. Borderless
    // clears both and hides the border group. Circle after that gives shadow 0.3. Rounded keeps
    // border 4 and shadow 0.3.
    for (const Case& c : {Case{1, "Circle", CameraShapeStyle::circle, 4, 0.5, true},
                          Case{0, "Borderless", CameraShapeStyle::circle, 0, 0, false},
                          Case{1, "Circle", CameraShapeStyle::circle, 4, 0.3, true},
                          Case{2, "Rounded", CameraShapeStyle::rounded, 4, 0.3, true}}) {
        SCOPED_TRACE(c.title);
        later();
        EXPECT_EQ(panel.templatePicker()->segment(c.segment)->text(), c.title);
        f.expectStep("Edit Annotation",
                     [&] { QTest::mouseClick(panel.templatePicker()->segment(c.segment), Qt::LeftButton); });
        EXPECT_EQ(stored().cameraShape, c.shape);
        EXPECT_EQ(stored().cameraBorderWidth, c.border);
        EXPECT_EQ(stored().cameraShadowOpacity, c.shadow);
        EXPECT_EQ(panel.templatePicker()->currentIndex(), c.segment);
        EXPECT_EQ(panel.borderGroup()->isVisible(), c.borderGroup);
    }

    // A wider border stays.
    later();
    // A 10 px border is wider than the 4 that Circle gave, and picking Circle again leaves it at
    // 10.
    moveSlider(panel.borderWidthRow()->slider(), 10);
    later();
    QTest::mouseClick(panel.templatePicker()->segment(1), Qt::LeftButton);
    EXPECT_EQ(stored().cameraBorderWidth, 10);
    EXPECT_EQ(stored().cameraShape, CameraShapeStyle::circle);
    testing::saveScreenshot(&inspector, "camera_inspector");
}

// The keys sit at 1.5 and 3 s and the playhead at 2.2, between them. Display mode, offsets and
// zoom still change the annotation itself, and the key count stays at two.
TEST_F(KeyframePanelsTest, CameraDisplayAndFramingNeverAddAKeyframe) {
    CameraAnnotationPanel& panel = select<CameraAnnotationPanel>(
        AnnotationType::camera, [](Annotation& a) { a.cameraKeyframes = {cameraKey(1.5), cameraKey(3)}; });
    model.setCurrentTime(2.2);
    ASSERT_EQ(panel.displayPicker()->count(), 4);
    const char* modes[] = {"Free", "Left Corner", "Center", "Right Corner"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel.displayPicker()->segment(i)->text(), modes[i]);
    EXPECT_TRUE(panel.keyframeList()->isVisible());

    // An animated change: the canvas glides the camera along a 0.25 s
    // ease-in-out.
    std::optional<platform::MotionCurve> animation;
    // Records the motion curve that is current while the model announces the change, which is the
    // animation the canvas would use. The connection is dropped right after, so later changes
    // cannot replace the captured curve.
    const auto watch = QObject::connect(&model, &EditorViewModel::changed,
                                        [&animation] {
                                            if (const auto curve = platform::currentAnimation()) animation = curve;
                                        });
    f.expectStep("Edit Annotation", [&] { QTest::mouseClick(panel.displayPicker()->segment(2), Qt::LeftButton); });
    QObject::disconnect(watch);
    ASSERT_TRUE(animation);
    EXPECT_DOUBLE_EQ(animation->duration(), 0.25);
    // 0.0625 s is a quarter of the 0.25 s. At that point the ease-in-out curve has covered about
    // 0.129 of the way, below the 0.25 a linear curve would reach.
    EXPECT_NEAR(animation->progress(0.0625), 0.129, 0.002);
    // Segment 2, Center, is stored as fullScreen.
    EXPECT_EQ(stored().cameraDisplayMode, CameraDisplayMode::fullScreen);
    later();
    moveSlider(panel.horizontalOffsetRow()->slider(), 1);
    later();
    moveSlider(panel.verticalOffsetRow()->slider(), -1);
    later();
    moveSlider(panel.zoomRow()->slider(), 2);
    EXPECT_EQ(stored().cameraOffsetX, 1);
    EXPECT_EQ(stored().cameraOffsetY, -1);
    // The zoom readout keeps one decimal, so a zoom of 2 reads 2.0x.
    EXPECT_EQ(panel.zoomRow()->readout()->text(), "2.0x");
    EXPECT_EQ(stored().cameraKeyframes.size(), 2u) << "framing records no keyframe";
    testing::saveScreenshot(&inspector, "camera_inspector_keyframes");
}

TEST_F(KeyframePanelsTest, SpotlightReadoutsAndKeyframeEasing) {
    SpotlightPanel& panel = select<SpotlightPanel>(AnnotationType::spotlight, [](Annotation& a) {
        a.spotlightRadius = 99.9;
        a.spotlightDimming = 0.55;
    });
    // A radius of 99.9 reads 99, truncated rather than rounded. Dimming 0.55 reads 55%.
    EXPECT_EQ(panel.radiusRow()->readout()->text(), "99");
    EXPECT_EQ(panel.dimmingRow()->readout()->text(), "55%");
    EXPECT_FALSE(panel.keyframeList()->isVisible());
    f.expectStep("Edit Annotation", [&] { moveSlider(panel.radiusRow()->slider(), 400); });
    EXPECT_EQ(panel.radiusRow()->readout()->text(), "400");

    // The returned panel is not kept; the earlier reference is used below, so the inspector must
    // reuse the same SpotlightPanel for the new selection.
    select<SpotlightPanel>(AnnotationType::spotlight,
                           [](Annotation& a) { a.spotlightKeyframes = {spotlightKey(1), spotlightKey(3)}; });
    ASSERT_EQ(panel.keyframeList()->rowCount(), 2);
    later();
    MenuPicker* easing = panel.keyframeList()->easingPicker(0);
    EXPECT_EQ(easing->optionLabel(0), "Linear");
    EXPECT_EQ(easing->optionLabel(1), "EaseInOut");
    EXPECT_EQ(easing->optionLabel(2), "EaseOut");
    // Choosing Linear on row 0 changes only the first keyframe. The second keeps easeInOut, and
    // the picker follows the stored value.
    f.expectStep("Edit Spotlight Keyframe", [&] { emit easing->menu()->activated(0); });
    EXPECT_EQ(stored().spotlightKeyframes[0].easing, KeyframeEasing::linear);
    EXPECT_EQ(stored().spotlightKeyframes[1].easing, KeyframeEasing::easeInOut);
    EXPECT_EQ(easing->currentIndex(), 0);

    // Dragging the radius at the playhead between the two adds a keyframe there.
    model.setCurrentTime(2);
    later();
    // With keys at 1 and 3 s and the playhead at 2, the radius drag inserts a key at 2, listed
    // between the other two.
    moveSlider(panel.radiusRow()->slider(), 40);
    EXPECT_EQ(rowTimes(*panel.keyframeList()), (std::vector<QString>{"0:01.0", "0:02.0", "0:03.0"}));
    testing::saveScreenshot(&inspector, "spotlight_inspector_keyframes");
}

// Keys are stored as 3, 1, 2 but listed by time. Seeking with the third row's button, the 3 s key,
// moves the playhead to 3 and adds no undo step. The stored order is left untouched.
TEST_F(KeyframePanelsTest, RowsListByTimeSeekAndDeleteStepByStep) {
    CameraAnnotationPanel& panel = select<CameraAnnotationPanel>(AnnotationType::camera, [](Annotation& a) {
        a.endTime = 9;
        a.cameraKeyframes = {cameraKey(3), cameraKey(1), cameraKey(2)};
    });
    const std::vector<QUuid> storedOrder = testing::identities(stored().cameraKeyframes);
    KeyframeList& list = *panel.keyframeList();
    EXPECT_EQ(rowTimes(list), (std::vector<QString>{"0:01.0", "0:02.0", "0:03.0"}));
    EXPECT_EQ(list.deleteButton(0)->toolTip(), "Delete keyframe");

    f.expectNoStep([&] { QTest::mouseClick(list.timeButton(2), Qt::LeftButton); }, "seeking");
    EXPECT_DOUBLE_EQ(model.currentTime(), 3);
    EXPECT_EQ(testing::identities(stored().cameraKeyframes), storedOrder) << "the stored order stays";

    // Easing changes of one keyframe coalesce; of another they do not.
    const int steps = f.stack.count();
    emit list.easingPicker(0)->menu()->activated(2);
    EXPECT_EQ(f.stack.count(), steps + 1);
    EXPECT_EQ(f.stack.undoText(), "Edit Camera Keyframe");
    emit list.easingPicker(0)->menu()->activated(0);
    EXPECT_EQ(f.stack.count(), steps + 1) << "the same keyframe within 0.25 s";
    emit list.easingPicker(1)->menu()->activated(0);
    EXPECT_EQ(f.stack.count(), steps + 2) << "another keyframe";

    // Deletions never coalesce, however quick.
    f.expectStep("Delete Camera Keyframe", [&] { QTest::mouseClick(list.deleteButton(0), Qt::LeftButton); });
    // Lets pending events run so the rows show the deletion before they are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(rowTimes(list), (std::vector<QString>{"0:02.0", "0:03.0"}));
    // Row 0 is clicked each time because the list shrinks. Each deletion is its own step, however
    // quick.
    f.expectStep("Delete Camera Keyframe", [&] { QTest::mouseClick(list.deleteButton(0), Qt::LeftButton); });
    f.expectStep("Delete Camera Keyframe", [&] { QTest::mouseClick(list.deleteButton(0), Qt::LeftButton); });
    EXPECT_TRUE(stored().cameraKeyframes.empty());
    EXPECT_FALSE(list.isVisible()) << "the last deletion removes the section";
    // Undoing the last deletion brings back one key, and with it the section.
    f.stack.undo();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.rowCount(), 1);
}

}  // namespace
}  // namespace kestrova
