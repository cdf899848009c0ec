/*
 * Tests the timeline section over a 60 s model with an undo stack: the toolbar's order, icons,
 * help, shortcuts and enabled states following the model, Delete keys, scrubbing, marker and trim
 * handle drags with their undo steps, and a drawn check of every item kind. Each test gets a fresh
 * fixture whose section is 1400 wide, so positions follow x = 30 + 1340 t / 60. The window is
 * shown and made active before any test runs, because the key tests depend on focus. Some tests
 * set the model directly and some drive the widgets, then read the model, the stack or the
 * picture.
 */
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_content.h"
#include "editor/timeline/timeline_section.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/time_axis.h"
#include "editor/timeline/timeline_toolbar.h"
#include "editor/timeline/timeline_zoom_control.h"
#include "editor/timeline/timeline_zoom_state.h"
#include "project/timeline_marker.h"
#include "support/test_environment.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace kestrova {
namespace {

using testing::waitUntil;

// The timeline section of a 60 s recording on a model with an undo stack,
// wide enough for the whole toolbar.
class TimelineSectionTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the section, declared last, goes before the zoom
    // state, model and stack it was given.
    QUndoStack stack;
    EditorViewModel model;
    // Built from the model, which is declared just above and so already constructed.
    TimelineZoomState zoom{model};
    // The section reaches this flag through a binding; its snapping button writes here, as the
    // fourth test checks.
    bool snapping = true;
    std::unique_ptr<TimelineSection> section;

    void SetUp() override {
        model.setDuration(60);
        model.setUndoManager(&stack);
        section = std::make_unique<TimelineSection>(model, zoom, Binding<bool>::to(snapping));
        // 1400 wide so every toolbar button is visible; the x values in the drag tests are worked
        // out for this width.
        section->resize(1400, 240);
        section->show();
        // Key clicks need the window exposed and active, or focus never settles on a widget.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(section.get()));
        section->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(section.get()));
    }

    TimelineToolbar& toolbar() const { return *section->toolbar(); }
    TimelineContent* content() const { return section->timeline()->content(); }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A key press where the keyboard focus is, as the window would get it.
    void pressKey(QWidget* focus, Qt::Key key) {
        focus->setFocus();
        // The key is sent only once focus has truly moved, so it goes where a real key press
        // would.
        ASSERT_TRUE(waitUntil([&] { return focus->hasFocus(); }));
        QTest::keyClick(focus, key);
    }
};

TEST_F(TimelineSectionTest, TheToolbarShowsItsCommandsInOrderWithTheirSymbolsAndHelp) {
    struct Command {
        QPushButton* button;
        const char* title;
        const char* symbol;
        const char* help;
    };
    const Command commands[] = {
        {toolbar().undoButton(), "", "arrow.uturn.left", "Undo (Ctrl+Z)"},
        {toolbar().redoButton(), "", "arrow.uturn.right", "Redo (Ctrl+Shift+Z)"},
        {toolbar().deleteButton(), "Delete", "trash", "Delete selected item (Delete)"},
        {toolbar().markerButton(), "Marker", "bookmark", "Add marker at playhead"},
        {toolbar().splitButton(), "Split", "square.split.2x1", "Split timeline at playhead"},
        {toolbar().addTrimButton(), "Add Trim", "scissors", "Add a cut/skip region to remove video"},
        {toolbar().addZoomButton(), "Add Zoom", "plus.magnifyingglass", ""},
        {toolbar().autoZoomButton(), "Auto Zoom", "sparkles", "Mouse tracking data is required for Auto Zoom."},
        {toolbar().moreButton(), "More", "ellipsis.circle", "More timeline actions"},
        {toolbar().snappingButton(), "", "", "Snapping is on"},
        {toolbar().fitButton(), "", "arrow.left.and.right", "Fit timeline"},
        {toolbar().adaptiveZoomButton(), "", "sparkle.magnifyingglass", "Adaptive timeline zoom"},
    };
    int left = -1;
    // Each button must lie right of the one before it, so the array order is the toolbar's
    // left-to-right order.
    for (const Command& c : commands) {
        EXPECT_EQ(c.button->text(), c.title) << c.symbol;
        // An empty symbol skips the icon check, as for the snapping button.
        if (*c.symbol) { EXPECT_EQ(c.button->icon().name(), c.symbol); }
        EXPECT_EQ(c.button->toolTip(), c.help) << c.symbol;
        EXPECT_TRUE(c.button->isVisible()) << c.symbol;
        const int x = c.button->mapTo(section.get(), QPoint()).x();
        EXPECT_GT(x, left) << c.symbol;
        left = x;
    }
    EXPECT_GT(toolbar().zoomControl()->mapTo(section.get(), QPoint()).x(), left);
    // The trailing group sits at the right end.
    EXPECT_GT(toolbar().snappingButton()->mapTo(section.get(), QPoint()).x(), 700);
    EXPECT_EQ(toolbar().undoButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(toolbar().redoButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // The timeline below: 194 high, as wide as the section.
    EXPECT_EQ(section->timeline()->height(), 194);
    EXPECT_EQ(section->timeline()->width(), section->width());

    // The More menu, in order.
    QStringList items;
    for (QAction* action : toolbar().moreButton()->menu()->actions()) items << action->text();
    // The empty entry is the menu separator before the audio toggle.
    EXPECT_EQ(items, (QStringList{"Duplicate", "Clear Markers", "Remove All Zooms", "", "Original Audio"}));
}

TEST_F(TimelineSectionTest, UndoAndRedoFollowTheWindowsStack) {
    EXPECT_FALSE(toolbar().undoButton()->isEnabled());
    EXPECT_FALSE(toolbar().redoButton()->isEnabled());
    click(toolbar().markerButton());
    ASSERT_EQ(model.markers().size(), 1u);
    EXPECT_EQ(stack.undoText(), "Add Marker");
    EXPECT_TRUE(toolbar().undoButton()->isEnabled());
    click(toolbar().undoButton());
    EXPECT_TRUE(model.markers().empty());
    EXPECT_FALSE(toolbar().undoButton()->isEnabled());
    EXPECT_TRUE(toolbar().redoButton()->isEnabled());
    click(toolbar().redoButton());
    EXPECT_EQ(model.markers().size(), 1u);
    // Steps registered elsewhere enable the button too.
    stack.undo();
    model.addTrimSegment();
    EXPECT_TRUE(toolbar().undoButton()->isEnabled());
    EXPECT_FALSE(toolbar().redoButton()->isEnabled());
}

TEST_F(TimelineSectionTest, DeleteSparesALoneClipAndNeverTakesTheKeyFromATextField) {
    const TimelineClip only = testing::clip(0, 60);
    model.setTimelineClips({only});
    model.setSelectedClip(only);
    // A single clip may not be deleted: the button is off, and both keys leave the clip and push
    // no step.
    EXPECT_FALSE(toolbar().deleteButton()->isEnabled());
    pressKey(content(), Qt::Key_Delete);
    pressKey(content(), Qt::Key_Backspace);
    EXPECT_EQ(model.timelineClips().size(), 1u);
    EXPECT_EQ(stack.count(), 0);

    // With two clips the selected one goes, by the key or the button.
    model.splitClip(30);
    ASSERT_EQ(model.timelineClips().size(), 2u);
    model.setSelectedClip(model.timelineClips().front());
    EXPECT_TRUE(toolbar().deleteButton()->isEnabled());
    pressKey(content(), Qt::Key_Delete);
    EXPECT_EQ(model.timelineClips().size(), 1u);
    EXPECT_EQ(stack.undoText(), "Delete Clip");

    model.addMarker();
    // A new marker becomes the selection, which the Delete button then removes.
    ASSERT_TRUE(model.selectedMarkerID());
    click(toolbar().deleteButton());
    EXPECT_TRUE(model.markers().empty());

    // A text field in the area keeps its editing keys.
    model.addMarker();
    auto* field = new QLineEdit(QStringLiteral("Intro"), section.get());
    section->layout()->addWidget(field);
    field->show();
    // The field's cursor is at the end of "Intro": Backspace removes the o and Delete has nothing
    // after it, giving "Intr"; the marker is untouched, so neither key reached the timeline.
    pressKey(field, Qt::Key_Backspace);
    pressKey(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "Intr");
    EXPECT_EQ(model.markers().size(), 1u);
}

TEST_F(TimelineSectionTest, LabelsStatesAndHelpFollowTheModel) {
    // Auto zoom needs a mouse track; its title tells whether it made zooms.
    EXPECT_FALSE(toolbar().autoZoomButton()->isEnabled());
    // Any mouse track, even an empty one, enables Auto Zoom.
    model.setMouseTrackData(MouseTrackData{});
    EXPECT_TRUE(toolbar().autoZoomButton()->isEnabled());
    EXPECT_EQ(toolbar().autoZoomButton()->toolTip(), "Analyze the recording and add smart zoom segments.");
    EXPECT_EQ(toolbar().autoZoomButton()->text(), "Auto Zoom");
    EditSegment automatic = testing::segment(SegmentType::zoom, 5, 8);
    automatic.origin = SegmentOrigin::autoGenerated;
    model.setSegments({automatic});
    EXPECT_EQ(toolbar().autoZoomButton()->text(), "Regenerate Auto Zoom");

    // The More menu's states are read as it opens.
    QMenu* menu = toolbar().moreButton()->menu();
    // The menu's action states are refreshed when it is about to show, so each check is preceded
    // by emitting that signal.
    const auto opened = [&] { emit menu->aboutToShow(); };
    // Only a trim segment, no marker and no zoom: all three More actions are off; a marker and a
    // zoom turn all three on.
    model.setSegments({testing::segment(SegmentType::trim, 5, 8)});
    opened();
    EXPECT_FALSE(toolbar().duplicateAction()->isEnabled());
    EXPECT_FALSE(toolbar().clearMarkersAction()->isEnabled());
    EXPECT_FALSE(toolbar().removeAllZoomsAction()->isEnabled());
    model.addMarker();
    model.addZoomSegment();
    opened();
    EXPECT_TRUE(toolbar().duplicateAction()->isEnabled());
    EXPECT_TRUE(toolbar().clearMarkersAction()->isEnabled());
    EXPECT_TRUE(toolbar().removeAllZoomsAction()->isEnabled());

    // Original audio: on and explained; off, disabled and explained with a sped-up clip.
    QAction* audio = toolbar().originalAudioAction();
    model.setIncludeOriginalAudioInExport(true);
    opened();
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_TRUE(audio->isChecked());
    EXPECT_EQ(audio->icon().name(), "speaker.wave.2.fill");
    EXPECT_EQ(audio->toolTip(), "Include original audio in preview and export.");
    // Triggering turns the setting off and records one undo step.
    audio->trigger();
    EXPECT_FALSE(model.includeOriginalAudioInExport());
    EXPECT_EQ(stack.undoText(), "Sound: Original");
    model.setIncludeOriginalAudioInExport(true);
    model.setTimelineClips({testing::clip(0, 30, 1.5), testing::clip(30, 60)});
    opened();
    EXPECT_FALSE(audio->isEnabled());
    EXPECT_EQ(audio->icon().name(), "speaker.slash");
    EXPECT_EQ(audio->toolTip(), "Original audio is disabled when speed edits are present.");

    // Snapping flips with its button; fit needs a zoom above 1.
    click(toolbar().snappingButton());
    EXPECT_FALSE(snapping);
    EXPECT_EQ(toolbar().snappingButton()->toolTip(), "Snapping is off");
    EXPECT_FALSE(section->timeline()->bindings().snappingEnabled());
    // Fit brings the zoom back so fit is disabled; zooming in enables it and switches to manual
    // mode, and the adaptive button switches back.
    zoom.fit();
    EXPECT_FALSE(toolbar().fitButton()->isEnabled());
    zoom.zoomIn();
    EXPECT_TRUE(toolbar().fitButton()->isEnabled());
    EXPECT_EQ(zoom.mode(), TimelineZoomMode::manual);
    click(toolbar().adaptiveZoomButton());
    EXPECT_EQ(zoom.mode(), TimelineZoomMode::adaptive);
}

TEST_F(TimelineSectionTest, TheTimelineSeeksAndDeselectsThroughTheModel) {
    model.setHeadTrim(10);
    const auto axis = section->timeline()->axis();
    QTest::mousePress(content(), Qt::LeftButton, {}, QPoint(int(axis.xPosition(30)), 10));
    QTest::mouseMove(content(), QPoint(int(axis.xPosition(40)), 10));
    // The press and move use integer x, so the expected time is taken at the truncated x of 40 s
    // rather than 40 itself.
    EXPECT_NEAR(model.currentTime(), axis.timeAtX(int(axis.xPosition(40))), 1e-9);
    // The model keeps the playhead inside the kept range.
    QTest::mouseMove(content(), QPoint(0, 10));
    EXPECT_DOUBLE_EQ(model.currentTime(), 10);
    EXPECT_TRUE(section->timeline()->state().isScrubbingTimeline);
    testing::saveScreenshot(section.get(), "timeline_section_scrubbing");
    QTest::mouseRelease(content(), Qt::LeftButton, {}, QPoint(0, 10));

    const EditSegment trim = testing::segment(SegmentType::trim, 20, 25);
    model.setSegments({trim});
    model.selectSegment(trim);
    model.setSelectedAnnotationID(QUuid::createUuid());
    // One deselect clears the selected segment, its trim preview and the annotation selection.
    section->timeline()->bindings().onDeselectAll();
    EXPECT_FALSE(model.selectedSegment());
    EXPECT_FALSE(model.isPreviewingTrimSegment());
    EXPECT_FALSE(model.selectedAnnotationID());
}

TEST_F(TimelineSectionTest, UndoAfterAMarkerDragPutsTheMarkerBackWhereItWas) {
    model.seek(12);
    model.addMarker();
    // The wait lets the seek to 12 settle before the marker's position is used.
    ASSERT_TRUE(waitUntil([&] { return model.currentTime() == 12; }));
    const QUuid id = model.markers().front().id;
    const int steps = stack.count();
    // The axis of 60 s over 1400: x = 30 + 1340 t / 60; the marker's chip at (298, 34).
    QTest::mousePress(content(), Qt::LeftButton, {}, {298, 34});
    QTest::mouseMove(content(), {310, 34});
    QTest::mouseMove(content(), {500, 34});
    QTest::mouseMove(content(), {700, 34});
    QTest::mouseRelease(content(), Qt::LeftButton, {}, {700, 34});
    const double moved = model.markers().front().time;
    EXPECT_NEAR(moved, 30, 0.05);
    // The whole drag, with three moves, is a single undo step.
    EXPECT_EQ(stack.count(), steps + 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Edit Marker"));

    stack.undo();
    ASSERT_EQ(model.markers().size(), 1u);
    EXPECT_EQ(model.markers().front().id, id);
    EXPECT_DOUBLE_EQ(model.markers().front().time, 12);
    stack.redo();
    EXPECT_DOUBLE_EQ(model.markers().front().time, moved);
}

TEST_F(TimelineSectionTest, ATrimHandleDragSetsTheModelsTrimWithoutAnUndoStep) {
    const int steps = stack.count();
    // The axis of 60 s over 1400: x = 30 + 1340 t / 60; the head handle spans 12 to 30.
    QTest::mousePress(content(), Qt::LeftButton, {}, {21, 70});
    QTest::mouseMove(content(), {40, 70});
    QTest::mouseMove(content(), {250, 70});
    QTest::mouseRelease(content(), Qt::LeftButton, {}, {250, 70});
    EXPECT_NEAR(model.headTrim(), (259 - 30) * 60.0 / 1340, 1e-9);
    EXPECT_DOUBLE_EQ(model.currentTime(), model.headTrim());
    // The playhead follows the new head trim, and a handle drag records no undo step.
    EXPECT_EQ(stack.count(), steps);
}

TEST_F(TimelineSectionTest, TheSectionWithEveryKindOfItem) {
    model.setTimelineClips({testing::clip(0, 30), testing::clip(30, 60)});
    model.setSegments({testing::segment(SegmentType::zoom, 5, 12), testing::segment(SegmentType::trim, 40, 44)});
    Annotation text;
    text.id = QUuid::createUuid();
    text.startTime = 14;
    text.endTime = 20;
    Annotation camera = text;
    camera.id = QUuid::createUuid();
    camera.type = AnnotationType::camera;
    model.setAnnotations({text, camera});
    // The marker is added at the playhead before the seek to 26, which is why its flag is checked
    // at time 0.
    model.addMarker();
    model.seek(26);
    // Zooming in makes the content wider than the view, which brings up the horizontal scroll bar
    // that the wait below looks for.
    zoom.zoomIn();
    section->resize(1400, 260);
    // A block drag that snapped shows its guide.
    SegmentTimeline& timeline = *section->timeline();
    // Setting the drag state by hand with a snap time of 12 makes the snap guide draw without an
    // actual drag.
    timeline.state().isDraggingSegment = true;
    timeline.state().activeSnapTime = 12;
    timeline.refresh();
    ASSERT_TRUE(waitUntil([&] { return section->height() == 260 && timeline.horizontalScrollBar()->isVisible(); }));
    // The short spin lets pending repaints finish before the screenshot and the grab.
    testing::spinEventLoop(std::chrono::milliseconds(20));
    testing::saveScreenshot(section.get(), "timeline_section");

    // Each item at its time in its lane, told apart from the lane beside it.
    const QImage drawn = content()->grab().toImage();
    const TimeAxis axis = timeline.axis();
    const auto at = [&](double time, double y) { return drawn.pixelColor(int(std::lround(axis.xPosition(time))), int(y)); };
    const double segmentRow = TimelineLayout::segmentLaneTop + 21;
    const double annotationRow = TimelineLayout::annotationLaneTop + 21;
    const double cameraRow = TimelineLayout::cameraLaneTop + 21;
    EXPECT_NE(at(8.5, segmentRow), at(35, segmentRow)) << "the zoom block over the clips";
    EXPECT_NE(at(42, segmentRow), at(35, segmentRow)) << "the trim block over the clips";
    EXPECT_NE(at(42, segmentRow), at(8.5, segmentRow)) << "zoom and trim in their own colours";
    EXPECT_NE(at(17, annotationRow), at(23, annotationRow)) << "the text block";
    EXPECT_NE(at(17, cameraRow), at(23, cameraRow)) << "the camera block";
    EXPECT_NE(at(17, annotationRow), at(17, cameraRow)) << "text and camera in their own colours";
    EXPECT_EQ(at(23, annotationRow), at(30, annotationRow)) << "an empty lane is one colour";
    // The snap guide at 12 and the playhead at 26 cross the empty annotation
    // lane; the marker's flag at 0 stands in the marker band.
    const int onePoint = int(std::ceil(axis.xPosition(1) - axis.xPosition(0)));
    const auto beside = [&](double time, double y) {
        return drawn.pixelColor(int(std::lround(axis.xPosition(time))) + std::max(onePoint, 6), int(y));
    };
    EXPECT_NE(at(12, annotationRow), beside(12, annotationRow)) << "the snap guide";
    EXPECT_NE(at(26, annotationRow), beside(26, annotationRow)) << "the playhead";
    EXPECT_NE(at(0, TimelineLayout::rulerHeight + 10), at(30, TimelineLayout::rulerHeight + 10)) << "the marker";
}

}  // namespace
}  // namespace kestrova
