#include "editor/model/editor_test_support.h"
#include "editor/timeline/marker_flags.h"
#include "editor/timeline/marker_title_editor.h"
#include "segment_timeline_fixture.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::SegmentTimelineTest;
using testing::waitUntil;

TimelineMarker marker(double time, const QString& title) {
    return TimelineMarker{QUuid::createUuid(), time, title};
}

// Markers at 20 s (x 218) and 60 s (x 594) of the 100 s timeline; their chips
// are centred at y 34.
class MarkerFlagsTest : public SegmentTimelineTest {
protected:
    void SetUp() override {
        SegmentTimelineTest::SetUp();
        v.markers = {marker(20, QStringLiteral("Intro")), marker(60, QStringLiteral("Demo"))};
        timeline->refresh();
    }

    const TimelineMarker& first() const { return v.markers[0]; }
    const TimelineItem* flagItem(const TimelineMarker& m) const {
        for (const TimelineItem& item : content()->items()) {
            if (item.id.endsWith(m.id.toString(QUuid::WithoutBraces))) return &item;
        }
        return nullptr;
    }
    void selectEverythingElse() {
        v.selectedSegment = testing::segment(SegmentType::zoom, 1, 2);
        v.selectedClip = testing::clip(0, 100);
        v.selectedAnnotationID = QUuid::createUuid();
        timeline->state().selectedTrimHandle = TrimHandleSelection::head;
    }
    void expectOnlyTheFirstSelected() const {
        EXPECT_EQ(v.selectedMarkerID, first().id);
        EXPECT_FALSE(v.selectedSegment);
        EXPECT_FALSE(v.selectedClip);
        EXPECT_FALSE(v.selectedAnnotationID);
    }
};

TEST_F(MarkerFlagsTest, AClickOrAShortDragSelectsTheMarkerAloneAndSeeksToIt) {
    // A drag of 4 pt is still a click; on the chip or on the line.
    const std::vector<std::vector<QPoint>> presses = {
        {{218, 34}}, {{218, 34}, {222, 34}}, {{218, 120}, {218, 124}},
    };
    for (const std::vector<QPoint>& path : presses) {
        SCOPED_TRACE(path.size());
        selectEverythingElse();
        seeks.clear();
        press(path.front());
        for (const QPoint& at : path) moveTo(at);
        release(path.back());
        // The click waits for the double-click interval.
        EXPECT_TRUE(seeks.empty());
        ASSERT_TRUE(waitUntil([&] { return !seeks.empty(); }));
        EXPECT_EQ(seeks, std::vector<double>{20});
        expectOnlyTheFirstSelected();
        EXPECT_FALSE(timeline->state().selectedTrimHandle);
        EXPECT_DOUBLE_EQ(first().time, 20);
        EXPECT_TRUE(markerUpdates.empty());
    }
}

// A flag at a trim point stands over the handle there: a click on its chip
// selects the marker, a click on the handle below the chip selects the
// handle; so do the drags.
TEST_F(MarkerFlagsTest, AFlagAtATrimPointAndItsHandleAreBothReachable) {
    struct Case {
        const char* what;
        double time;
        QPoint onChipOverHandle;
        QPoint onHandle;
        TrimHandleSelection handle;
    };
    // The head handle spans x 12 ... 30 at 0:00, the tail handle 970 ... 988
    // at the end; a chip centred on its marker covers half its width.
    const Case cases[] = {
        {"head", 0, {24, 34}, {21, 120}, TrimHandleSelection::head},
        {"tail", 100, {976, 34}, {979, 120}, TrimHandleSelection::tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v.markers[0].time = c.time;
        v.selectedMarkerID.reset();
        timeline->state().selectedTrimHandle.reset();
        seeks.clear();
        timeline->refresh();

        click(c.onChipOverHandle);
        ASSERT_TRUE(waitUntil([&] { return !seeks.empty(); }));
        EXPECT_EQ(v.selectedMarkerID, first().id);
        EXPECT_EQ(seeks, std::vector<double>{c.time});
        EXPECT_FALSE(timeline->state().selectedTrimHandle);
        // The chip is drawn over the handle (in its padding above the title).
        const QRectF chip = MarkerFlagGeometry::chipRect(timeline->axis().xPosition(c.time), first().title);
        EXPECT_NEAR(picture().pixelColor(c.onChipOverHandle.x(), int(chip.top() + 2)).hueF(),
                    platform::SystemColors(timeline->palette()).blue().hueF(), 0.02);
        if (c.time == 0) testing::saveScreenshot(timeline.get(), "marker_flag_at_head_trim");

        click(c.onHandle);
        settle();
        EXPECT_EQ(timeline->state().selectedTrimHandle, c.handle);
        EXPECT_FALSE(v.selectedMarkerID);

        // A drag from the chip moves the marker, not the trim.
        const QPoint inward = c.time == 0 ? QPoint(94, 0) : QPoint(-94, 0);
        press(c.onChipOverHandle);
        moveTo(c.onChipOverHandle + inward / 2);
        moveTo(c.onChipOverHandle + inward);
        release(c.onChipOverHandle + inward);
        EXPECT_NEAR(first().time, c.time == 0 ? timeAt(24 + 94) : timeAt(976 - 94), 1e-9);
        EXPECT_EQ(v.headTrim, 0);
        EXPECT_EQ(v.tailTrim, 0);
    }
}

TEST_F(MarkerFlagsTest, ADragMovesTheMarkerLiveWithinTheKeptRangeAndReportsItOnce) {
    struct Case {
        double headTrim;
        double tailTrim;
        int toX;
        double time;
    };
    const Case cases[] = {
        {0, 0, 312, 30},     // unclamped, unsnapped
        {10, 80, 40, 10},    // stops at the head trim
        {10, 80, 990, 80},   // and at the tail trim
        {0, 0, 2000, 100},   // no tail trim: the whole recording
        {0, 0, -50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toX);
        v.markers[0].time = 20;
        v.headTrim = c.headTrim;
        v.tailTrim = c.tailTrim;
        v.selectedSegment = testing::segment(SegmentType::zoom, 1, 2);
        timeline->state().selectedTrimHandle = TrimHandleSelection::tail;
        markerUpdates.clear();
        timeline->refresh();

        press({218, 34});
        moveTo({226, 34});
        moveTo({c.toX, 34});
        // Live: the stored marker moves, the flag is raised, nothing is reported yet.
        EXPECT_DOUBLE_EQ(first().time, c.time);
        EXPECT_EQ(flagItem(first())->z, MarkerFlagGeometry::zRaised);
        EXPECT_EQ(flagItem(v.markers[1])->z, MarkerFlagGeometry::zResting);
        EXPECT_TRUE(markerUpdates.empty());
        EXPECT_EQ(v.selectedMarkerID, first().id);
        EXPECT_FALSE(v.selectedSegment);
        release({c.toX, 34});

        ASSERT_EQ(markerUpdates.size(), 1u);
        EXPECT_EQ(markerUpdates[0].id, first().id);
        EXPECT_DOUBLE_EQ(markerUpdates[0].time, c.time);
        EXPECT_DOUBLE_EQ(first().time, c.time);
        EXPECT_FALSE(timeline->state().draggingMarkerID);
        // The drag neither seeks nor touches the trim handle selection.
        EXPECT_TRUE(seeks.empty());
        EXPECT_EQ(timeline->state().selectedTrimHandle, TrimHandleSelection::tail);
    }
    settle();
    EXPECT_TRUE(seeks.empty());
}

TEST_F(MarkerFlagsTest, TheOwnerIsToldOfTheDragFromTheMarkerAsItWas) {
    // What the owner holds when the report comes is what its undo step keeps.
    std::vector<double> heldWhenReported;
    SegmentTimelineBindings b = v.bindings();
    b.onUpdateMarker = [&](const TimelineMarker& moved) {
        heldWhenReported.push_back(v.markers[0].time);
        v.markers[0] = moved;
    };
    timeline = std::make_unique<SegmentTimeline>(std::move(b));
    timeline->resize(1000, TimelineLayout::viewHeight);
    timeline->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(timeline.get()));
    press({218, 34});
    moveTo({312, 34});
    moveTo({406, 34});
    release({406, 34});
    EXPECT_EQ(heldWhenReported, std::vector<double>{20});
    EXPECT_DOUBLE_EQ(v.markers[0].time, 40);
}

TEST_F(MarkerFlagsTest, ADoubleClickRenamesInPlaceWithoutSeekingAndAnEmptyTitleBecomesMarker) {
    doubleClick({218, 34});
    settle();
    EXPECT_TRUE(seeks.empty());
    EXPECT_EQ(timeline->state().editingMarkerID, first().id);
    EXPECT_EQ(v.selectedMarkerID, first().id);
    EXPECT_EQ(flagItem(first())->z, MarkerFlagGeometry::zRaised);

    MarkerTitleEditor* editor = timeline->markerTitleEditor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("Intro"));
    EXPECT_GE(editor->width(), MarkerFlagGeometry::editorMinimumWidth);
    EXPECT_LE(editor->width(), MarkerFlagGeometry::editorMaximumWidth);
    EXPECT_NEAR(editor->geometry().center().x(), 218, 1);
    EXPECT_NEAR(editor->geometry().center().y(), 34, 1);

    // Long titles stop the field at 150.
    QTest::keyClicks(editor, QStringLiteral(" of a rather long and winding chapter title"));
    EXPECT_EQ(editor->width(), MarkerFlagGeometry::editorMaximumWidth);
    testing::saveScreenshot(timeline.get(), "marker_flags_editing");

    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(markerUpdates.size(), 1u);
    EXPECT_EQ(markerUpdates[0].title, QStringLiteral("Marker"));
    EXPECT_DOUBLE_EQ(markerUpdates[0].time, 20);
    EXPECT_FALSE(timeline->state().editingMarkerID);
    EXPECT_FALSE(editor->isVisible());

    // A typed title is kept as typed.
    doubleClick({594, 34});
    ASSERT_TRUE(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("  Outro"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(markerUpdates.size(), 2u);
    EXPECT_EQ(markerUpdates[1].title, QStringLiteral("  Outro"));
    EXPECT_TRUE(seeks.empty());
}

TEST_F(MarkerFlagsTest, FlagsAreOrangeAndTheSelectedOneBlue) {
    v.selectedMarkerID = v.markers[1].id;
    timeline->refresh();
    const QImage image = picture();
    const platform::SystemColors colors(timeline->palette());
    // The lines, 2 wide, through the lanes; the playhead is at x 30.
    const QColor blue = image.pixelColor(594, 70);
    EXPECT_EQ(image.pixelColor(593, 160), blue);
    EXPECT_NEAR(blue.hueF(), colors.blue().hueF(), 0.02);
    const QColor orange = image.pixelColor(218, 70);
    EXPECT_NEAR(orange.hueF(), colors.orange().hueF(), 0.03);
    EXPECT_NE(image.pixelColor(221, 70), orange);
    // The selected chip is blue beside its white title; the other orange.
    EXPECT_NEAR(image.pixelColor(594 - 17, 34).hueF(), colors.blue().hueF(), 0.02);
    EXPECT_NEAR(image.pixelColor(218 - 17, 34).hueF(), colors.orange().hueF(), 0.03);
    testing::saveScreenshot(timeline.get(), "marker_flags");
}

}  // namespace
}  // namespace kestrova
