#include "editor/model/editor_test_support.h"
#include "segment_timeline_fixture.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::SegmentTimelineTest;

// x = 30 + 9.4 t on the 100 s timeline.
double timeAtPoint(double x) { return (x - 30) / 9.4; }

class TimelineClickTest : public SegmentTimelineTest {
protected:
    void SetUp() override {
        SegmentTimelineTest::SetUp();
        // Something of every kind selected, for the clicks to clear.
        v.selectedMarkerID = QUuid::createUuid();
        v.selectedAnnotationID = QUuid::createUuid();
        v.selectedClip = testing::clip(0, 1);
        v.selectedSegment = testing::segment(SegmentType::zoom, 90, 95);
        timeline->state().selectedTrimHandle = TrimHandleSelection::head;
    }

    void clickAt(QPointF at) {
        seeks.clear();
        click(at.toPoint());
    }
    void expectClearedBut(const char* kept) const {
        const std::string k = kept;
        if (k != "marker") { EXPECT_FALSE(v.selectedMarkerID); }
        if (k != "annotation") { EXPECT_FALSE(v.selectedAnnotationID); }
        if (k != "clip") { EXPECT_FALSE(v.selectedClip); }
        if (k != "segment") { EXPECT_FALSE(v.selectedSegment); }
        EXPECT_FALSE(timeline->state().selectedTrimHandle);
    }
};

TEST_F(TimelineClickTest, InTheMarkerBandTheNearestMarkerWithinEightPointsIsSelected) {
    // On 64 s, 31.5 s and 32.5 s lie exactly 7.34375 pt either side of x 500;
    // of equally near markers the one listed first wins.
    v.duration = 64;
    const TimelineMarker right{QUuid::createUuid(), 32.5, QStringLiteral("Right")};
    const TimelineMarker left{QUuid::createUuid(), 31.5, QStringLiteral("Left")};
    const TimelineMarker nearer{QUuid::createUuid(), timeline->axis().timeAtX(302), QStringLiteral("Nearer")};
    const TimelineMarker farther{QUuid::createUuid(), timeline->axis().timeAtX(294), QStringLiteral("Farther")};
    v.markers = {right, left, farther, nearer};
    timeline->refresh();
    ASSERT_EQ(timeline->axis().xPosition(32.5) - 500, 500 - timeline->axis().xPosition(31.5));
    clickAt({500, 10});
    EXPECT_EQ(v.selectedMarkerID, right.id);
    EXPECT_EQ(seeks, std::vector<double>{right.time});
    expectClearedBut("marker");

    clickAt({300, 46});
    EXPECT_EQ(v.selectedMarkerID, nearer.id);

    // 9 pt away: nothing is selected and the playhead goes to the click.
    v.markers = {TimelineMarker{QUuid::createUuid(), timeline->axis().timeAtX(509), QStringLiteral("Far")}};
    timeline->refresh();
    clickAt({500, 10});
    EXPECT_FALSE(v.selectedMarkerID);
    EXPECT_EQ(deselectAlls, 1);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_DOUBLE_EQ(seeks[0], timeline->axis().timeAtX(500));
}

TEST_F(TimelineClickTest, InALaneTheShortestBlockHitIsSelected) {
    const Annotation longer = testing::annotation(AnnotationType::text, 40, 60);
    const Annotation shorter = testing::annotation(AnnotationType::text, 45, 50);
    const Annotation tiny = testing::annotation(AnnotationType::text, 80, 80.1);  // x 782 to about 783
    const Annotation camera = testing::annotation(AnnotationType::camera, 10, 20);
    v.annotations = {longer, shorter, tiny, camera};
    timeline->refresh();

    struct Case {
        QPointF at;
        QUuid selected;
        double seek;
    };
    const Case cases[] = {
        {{30 + 9.4 * 47, 115}, shorter.id, 45},
        {{30 + 9.4 * 55, 115}, longer.id, 40},
        {{782 - 4, 100}, tiny.id, 80},   // 4 pt before its start
        {{782 + 20, 130}, tiny.id, 80},  // 16 pt wide and 4 more
        {{30 + 9.4 * 15, 160}, camera.id, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x());
        // Unselected, the tiny block is 12 wide: the clicks miss its edge zones.
        v.selectedAnnotationID.reset();
        timeline->refresh();
        clickAt(c.at);
        EXPECT_EQ(v.selectedAnnotationID, c.selected);
        EXPECT_EQ(seeks, std::vector<double>{c.seek});
        expectClearedBut("annotation");
    }
    // The camera lane holds no text annotation, the annotation lane no camera.
    clickAt({30 + 9.4 * 47, 160});
    EXPECT_FALSE(v.selectedAnnotationID);
    clickAt({30 + 9.4 * 15, 115});
    EXPECT_FALSE(v.selectedAnnotationID);
    EXPECT_EQ(deselectAlls, 2);
}

TEST_F(TimelineClickTest, ASegmentClickSelectsItAndSeeksToTheClickedTime) {
    const EditSegment segment = testing::segment(SegmentType::zoom, 20, 30);
    v.segments = {segment};
    timeline->refresh();
    clickAt({265, 70});
    ASSERT_EQ(segmentSelections.size(), 1u);
    EXPECT_EQ(segmentSelections[0].id, segment.id);
    EXPECT_EQ(v.selectedSegment, segment);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_DOUBLE_EQ(seeks[0], timeAtPoint(265));
    expectClearedBut("segment");
}

TEST_F(TimelineClickTest, ClipsAreSelectedOnThePackedClipRowOnlyWhenThereAreSeveral) {
    // 0-10 and 20-30 lie back to back on a 20 s clip row: packed time 10 is
    // x 500, the start of the second clip.
    const TimelineClip first = testing::clip(0, 10);
    const TimelineClip second = testing::clip(20, 30);
    v.timelineClips = {second, first};
    timeline->refresh();
    clickAt({500, 70});
    EXPECT_EQ(v.selectedClip, second);
    EXPECT_EQ(seeks, std::vector<double>{20});
    expectClearedBut("clip");
    clickAt({499, 70});
    EXPECT_EQ(v.selectedClip, first);
    EXPECT_EQ(seeks, std::vector<double>{0});

    // A lone clip is never selected: the click clears and seeks on the time axis.
    v.timelineClips = {first};
    timeline->refresh();
    clickAt({500, 70});
    EXPECT_FALSE(v.selectedClip);
    EXPECT_EQ(deselectAlls, 1);
    EXPECT_EQ(seeks, std::vector<double>{timeAtPoint(500)});
}

TEST_F(TimelineClickTest, AClickDuringADragChangesNothing) {
    timeline->state().isDraggingHeadTrim = true;
    clickAt({500, 10});
    EXPECT_TRUE(seeks.empty());
    EXPECT_TRUE(v.selectedMarkerID);
    EXPECT_EQ(deselectAlls, 0);
}

}  // namespace
}  // namespace kestrova
