#include "editor/model/editor_test_support.h"
#include "editor/timeline/timeline_snapping.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(TimelineSnappingTest, TimesSnapToTheNearestLandmarkWithinEightPointsOfTheAxis) {
    TimelineMarker marker{QUuid::createUuid(), 50, QStringLiteral("Marker")};
    std::vector<TimelineMarker> markers{marker};
    SnapLandmarks landmarks;
    landmarks.duration = 100;
    landmarks.markers = &markers;
    // W 1060 with inset 30: 1000 pt for 100 s, so 8 pt is 0.8 s.
    struct Case {
        double duration;
        double markerTime;
        double time;
        double expected;
    };
    const Case cases[] = {
        {100, 50, 50.79, 50}, {100, 50, 49.21, 50}, {100, 50, 50.81, 50.81},
        // 8 pt of 5 s is 0.04 s: the floor of 0.08 s holds.
        {5, 2, 2.07, 2}, {5, 2, 2.09, 2.09},
        // The recording's ends are landmarks too.
        {100, 50, 99.5, 100}, {100, 50, 0.3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.duration << " s, " << c.time);
        landmarks.duration = c.duration;
        markers[0].time = c.markerTime;
        const SnapResult result = snapTime(landmarks, std::nullopt, std::nullopt, c.time, 1060, 30);
        EXPECT_TRUE(result.looked);
        EXPECT_DOUBLE_EQ(result.time, c.expected);
        EXPECT_EQ(result.landmark.has_value(), c.expected != c.time);
    }

    // Switched off, or without a duration, nothing snaps and the guide stays as it was.
    landmarks.duration = 100;
    landmarks.enabled = false;
    EXPECT_EQ(snapTime(landmarks, std::nullopt, std::nullopt, 50.1, 1060, 30).time, 50.1);
    EXPECT_FALSE(snapTime(landmarks, std::nullopt, std::nullopt, 50.1, 1060, 30).looked);
    landmarks.enabled = true;
    landmarks.duration = 0;
    EXPECT_FALSE(snapTime(landmarks, std::nullopt, std::nullopt, 0.01, 1060, 30).looked);
}

TEST(TimelineSnappingTest, TiesGoToTheEarlierLandmarkAndADraggedItemIgnoresItsOwnTimes) {
    EditSegment dragged = testing::segment(SegmentType::zoom, 10, 20);
    dragged.zoomKeyframes.push_back(ZoomKeyframe{});
    dragged.zoomKeyframes.back().time = 15;
    const EditSegment other = testing::segment(SegmentType::trim, 30, 40);
    Annotation annotation;
    annotation.id = QUuid::createUuid();
    annotation.startTime = 31;
    annotation.endTime = 60;
    annotation.spotlightKeyframes.push_back(SpotlightKeyframe{});
    annotation.spotlightKeyframes.back().time = 70;
    std::vector<EditSegment> segments{dragged, other};
    std::vector<Annotation> annotations{annotation};
    std::vector<TimelineMarker> markers{{QUuid::createUuid(), 1, QStringLiteral("Marker")}};
    SnapLandmarks landmarks;
    landmarks.duration = 100;
    landmarks.tailTrim = 42;
    landmarks.segments = &segments;
    landmarks.annotations = &annotations;
    landmarks.markers = &markers;
    const auto snap = [&](std::optional<QUuid> segment, std::optional<QUuid> annotation, double time) {
        return snapTime(landmarks, segment, annotation, time, 1060, 30).time;
    };
    // Halfway: 0 before the marker, a segment edge before an annotation edge.
    EXPECT_DOUBLE_EQ(snap(std::nullopt, std::nullopt, 0.5), 0);
    EXPECT_DOUBLE_EQ(snap(std::nullopt, std::nullopt, 30.5), 30);
    // The tail trim and the keyframes attract.
    EXPECT_DOUBLE_EQ(snap(std::nullopt, std::nullopt, 42.3), 42);
    EXPECT_DOUBLE_EQ(snap(std::nullopt, std::nullopt, 15.2), 15);
    EXPECT_DOUBLE_EQ(snap(std::nullopt, std::nullopt, 69.5), 70);
    // Not their own.
    EXPECT_DOUBLE_EQ(snap(dragged.id, std::nullopt, 15.2), 15.2);
    EXPECT_DOUBLE_EQ(snap(dragged.id, std::nullopt, 10.3), 10.3);
    EXPECT_DOUBLE_EQ(snap(std::nullopt, annotation.id, 69.5), 69.5);
    EXPECT_DOUBLE_EQ(snap(std::nullopt, annotation.id, 30.7), 30);
    // A tail trim of 0 is no landmark.
    landmarks.tailTrim = 0;
    EXPECT_DOUBLE_EQ(snap(std::nullopt, std::nullopt, 42.3), 42.3);
}

}  // namespace
}  // namespace kestrova
