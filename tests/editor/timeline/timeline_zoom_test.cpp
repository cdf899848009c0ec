/*
 * Checks the timeline zoom from its pure functions up to its widgets. The functions derive an
 * adaptive zoom and its upper bound from the recording's duration and its short items, step and
 * snap a zoom, map it to and from a logarithmic slider, label it, and build the change signature
 * that tells when those inputs moved. TimelineZoomState is then driven through an EditorViewModel
 * whose duration and segments it follows, and TimelineZoomControl is driven through its buttons
 * and slider on top of that state.
 */
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/timeline/timeline_zoom.h"
#include "editor/timeline/timeline_zoom_control.h"
#include "editor/timeline/timeline_zoom_state.h"
#include "project/annotation.h"
#include "project/edit_segment.h"
#include "project/timeline_clip.h"
#include "support/test_environment.h"

#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

namespace kestrova {
namespace {

using testing::annotation;
using testing::clip;

// Shorthand for a zoom segment, the only segment type the helpers here build.
EditSegment segment(double start, double end) { return testing::segment(SegmentType::zoom, start, end); }

// Builds one segment per length, each starting at 1 s, so only the lengths vary; {0.5, 0.5} gives
// two segments from 1 to 1.5 s.
std::vector<EditSegment> segmentsOf(const std::vector<double>& lengths) {
    std::vector<EditSegment> segments;
    for (double length : lengths) segments.push_back(segment(1, 1 + length));
    return segments;
}

TEST(TimelineZoomTest, AdaptiveZoomAndBoundFollowTheDurationAndTheShortItems) {
    struct Case {
        double duration;
        std::vector<double> items;
        double adaptive;
        double bound;
        const char* label;
    };
    // In these cases the bound is a tenth of the duration, held between 10 and 500: 3600 s gives
    // 360, 7200 s gives 500 and 0 s gives 10. The label turns from a percentage into the x form at
    // 10, and a zero or near-zero duration falls back to a zoom of 1.
    const Case cases[] = {
        {100, {}, 1.75, 10, "175%"},
        {300, {}, 5.25, 30, "525%"},
        {900, {1, 2, 3, 10, 20}, 15, 90, "15x"},
        {3600, {2}, 80, 360, "80x"},
        {7200, std::vector<double>(10, 0.5), 190, 500, "190x"},
        // Items of 4 s or more use the widest scale; a huge raw zoom is capped.
        {600, {5, 6}, 6.75, 60, "675%"},
        {100000, {0.1}, 500, 500, "500x"},
        {0, {1}, 1, 10, "100%"},
        {0.00005, {}, 1, 10, "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        const double adaptive = adaptiveTimelineZoom(c.items, c.duration);
        EXPECT_DOUBLE_EQ(adaptive, c.adaptive);
        EXPECT_DOUBLE_EQ(maxTimelineZoom(c.items, c.duration), c.bound);
        EXPECT_EQ(timelineZoomLabel(adaptive), c.label);
    }
}

TEST(TimelineZoomTest, StepsSnapFromTheValueBeforeRounding) {
    struct Case {
        double from;
        double bound;
        double in;
        double out;
    };
    // From 8 the steps go to 9 and 7, from 30 to 35 and 25, and from 120 to 130 and 110, so the
    // step size depends on where the value lies; 495 + 10 stops at the bound of 500.
    const Case cases[] = {
        {7.75, 500, 8, 7.5}, {8, 500, 9, 7},       {29, 500, 30, 28},   {30, 500, 35, 25},
        {118, 500, 120, 115}, {120, 500, 130, 110}, {495, 500, 500, 490}, {1, 10, 1.25, 1},
        // 35 + 5 is held to the bound 36.3, which snaps back to 35.
        {35, 36.3, 35, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_DOUBLE_EQ(zoomedTimelineIn(c.from, c.bound), c.in);
        EXPECT_DOUBLE_EQ(zoomedTimelineOut(c.from, c.bound), c.out);
    }
    // Snapping never goes below 1, so 0.2 becomes 1, and 2.125 rounds up to the quarter 2.25.
    EXPECT_DOUBLE_EQ(snapTimelineZoom(7.9, 500), 8.0);
    EXPECT_DOUBLE_EQ(snapTimelineZoom(0.2, 500), 1.0);
    EXPECT_DOUBLE_EQ(snapTimelineZoom(2.125, 500), 2.25);  // halves away from zero
}

TEST(TimelineZoomTest, TheSliderIsLogarithmicBetweenOneAndTheBound) {
    // The zoom is the bound raised to the slider position: 360^0.5 is about 18.97, which snaps to
    // 19. Positions past 1 are held at 1, and the top of a bound of 36.3 snaps down to 35.
    EXPECT_DOUBLE_EQ(timelineZoomForSliderPosition(0.5, 360), 19);
    EXPECT_DOUBLE_EQ(timelineZoomForSliderPosition(0, 360), 1);
    EXPECT_DOUBLE_EQ(timelineZoomForSliderPosition(1, 360), 360);
    EXPECT_DOUBLE_EQ(timelineZoomForSliderPosition(1, 36.3), 35);
    EXPECT_DOUBLE_EQ(timelineZoomForSliderPosition(2, 36.3), 35);
    // A bound of 1 leaves no range, so every position gives zoom 1 and every zoom gives position
    // 0.
    EXPECT_DOUBLE_EQ(timelineZoomForSliderPosition(0.7, 1), 1);
    EXPECT_NEAR(timelineZoomSliderPosition(19, 360), std::log(19) / std::log(360), 1e-12);
    EXPECT_DOUBLE_EQ(timelineZoomSliderPosition(400, 360), 1);
    EXPECT_DOUBLE_EQ(timelineZoomSliderPosition(5, 1), 0);
    EXPECT_EQ(timelineZoomLabel(2.25), "225%");
    EXPECT_EQ(timelineZoomLabel(9.75), "975%");
    EXPECT_EQ(timelineZoomLabel(10), "10x");
}

TEST(TimelineZoomTest, ItemsAreSegmentsAnnotationsButCamerasAndClipsOnlyWhenSplit) {
    const std::vector<EditSegment> segments{segment(0, 2), segment(3, 3.00005), segment(5, 4)};
    const std::vector<Annotation> annotations{annotation(AnnotationType::text, 1, 4),
                                              annotation(AnnotationType::camera, 0, 9)};
    // Of the segments only the one from 0 to 2 counts: one lasting 0.00005 s is dropped, and so is
    // one whose end comes before its start. The text annotation adds 3, while the camera
    // annotation and the single clip add nothing.
    EXPECT_EQ(timelineItemDurations(segments, annotations, {clip(0, 10)}), (std::vector<double>{2, 3}));
    // Two clips, a split recording, each contribute their own length.
    EXPECT_EQ(timelineItemDurations({}, {}, {clip(0, 4), clip(4, 10)}), (std::vector<double>{4, 6}));
}

TEST(TimelineZoomTest, TheSignatureSeesTenthsOfASecondIdentitiesAndCameraAnnotations) {
    std::vector<EditSegment> segments{segment(1, 2)};
    std::vector<Annotation> annotations{annotation(AnnotationType::camera, 3, 4)};
    const std::vector<TimelineClip> clips{clip(0, 10)};
    const auto signature = [&] { return timelineChangeSignature(10, segments, annotations, clips); };
    const uint64_t first = signature();

    // Times are compared at a tenth of a second, so 2.04 stays in the same tenth as 2; a segment's
    // type is left out of the signature.
    segments[0].endTime = 2.04;  // the same tenth
    segments[0].type = SegmentType::trim;
    EXPECT_EQ(signature(), first);
    // 2.06 lands in another tenth, so the signature changes.
    segments[0].endTime = 2.06;
    EXPECT_NE(signature(), first);
    segments[0].endTime = 2;
    annotations[0].endTime = 5;
    EXPECT_NE(signature(), first);
    annotations[0].endTime = 4;
    EXPECT_EQ(signature(), first);
    // The camera type takes part in the signature: turning the annotation into text changes it,
    // and so do a new segment id and a different duration.
    annotations[0].type = AnnotationType::text;
    EXPECT_NE(signature(), first);
    annotations[0].type = AnnotationType::camera;
    segments[0].id = QUuid::createUuid();
    EXPECT_NE(signature(), first);
    EXPECT_NE(timelineChangeSignature(10.1, segments, annotations, clips), signature());

    // Times the model never holds still hash.
    segments[0].endTime = std::numeric_limits<double>::infinity();
    // Only completion is checked here: infinite and NaN times must hash without crashing.
    segments[0].startTime = std::numeric_limits<double>::quiet_NaN();
    signature();
}

class TimelineZoomStateTest : public ::testing::Test {
protected:
    void setDuration(double duration) { model.setDuration(duration); }

    EditorViewModel model;
    // Declared after model, so the state is built on a model that is already constructed, because
    // members are initialised in declaration order.
    TimelineZoomState state{model};
};

TEST_F(TimelineZoomStateTest, AdaptiveModeFollowsTheContentAndManualModeOnlyFallsToTheBound) {
    EXPECT_EQ(state.zoom(), 1);
    EXPECT_EQ(state.mode(), TimelineZoomMode::adaptive);

    setDuration(3600);
    // A new duration alone recomputes the adaptive zoom. Adding a 2 s segment keeps it at 80, as
    // in the 3600 s case with items {2}.
    EXPECT_DOUBLE_EQ(state.zoom(), 80);  // base zoom of an hour; bound 360
    model.setSegments(segmentsOf({2}));
    EXPECT_DOUBLE_EQ(state.zoom(), 80);
    EXPECT_DOUBLE_EQ(state.maxZoom(), 360);

    // Manual at 40; a shorter recording brings the bound down to 30 (a tenth
    // of 300 s; four times the adaptive 3.25 is less).
    state.setSliderPosition(timelineZoomSliderPosition(40, 360));
    // Moving the slider switches the state to manual mode.
    EXPECT_EQ(state.mode(), TimelineZoomMode::manual);
    EXPECT_DOUBLE_EQ(state.zoom(), 40);
    setDuration(300);
    EXPECT_DOUBLE_EQ(state.zoom(), 30);
    model.setSegments(segmentsOf({0.5, 0.5}));  // a larger bound never raises the zoom
    EXPECT_DOUBLE_EQ(state.zoom(), 30);

    // Fitting returns to zoom 1 and holds it when the content changes later, so zooming out is
    // then impossible.
    state.fit();
    EXPECT_EQ(state.zoom(), 1);
    EXPECT_FALSE(state.canZoomOut());
    model.setSegments({});
    EXPECT_EQ(state.zoom(), 1);  // fitted stays fitted

    // Re-entering adaptive mode recomputes the zoom from the current 300 s with no items, which
    // gives 5.25 as in the matching case above.
    state.applyAdaptive(false);
    EXPECT_EQ(state.mode(), TimelineZoomMode::manual);
    state.applyAdaptive(true);
    EXPECT_EQ(state.mode(), TimelineZoomMode::adaptive);
    EXPECT_DOUBLE_EQ(state.zoom(), 5.25);
}

TEST_F(TimelineZoomStateTest, TheControlStepsAndShowsTheZoom) {
    setDuration(100);
    TimelineZoomControl control(state);
    EXPECT_EQ(control.label()->text(), "175%");
    EXPECT_EQ(control.zoomOutButton()->toolTip(), "Zoom out timeline");
    EXPECT_EQ(control.zoomInButton()->icon().name(), "plus.magnifyingglass");
    EXPECT_EQ(control.slider()->width(), 80);

    // One step in from 175% lands on 200%, and any step taken by the user leaves adaptive mode.
    control.zoomInButton()->click();
    EXPECT_EQ(control.label()->text(), "200%");
    EXPECT_EQ(state.mode(), TimelineZoomMode::manual);
    // The slider's top is the bound, a tenth of 100 s, shown as 10x; at the bound the zoom-in
    // button is disabled.
    control.slider()->setValue(TimelineZoomControl::sliderSteps);
    EXPECT_EQ(control.label()->text(), "10x");
    EXPECT_FALSE(control.zoomInButton()->isEnabled());
    // Clicks out until the button disables, capped at 40 clicks so that a button which never
    // disables cannot hang the test. The loop should end at zoom 1 with the slider at 0.
    for (int i = 0; i < 40 && control.zoomOutButton()->isEnabled(); ++i) control.zoomOutButton()->click();
    EXPECT_EQ(control.label()->text(), "100%");
    EXPECT_EQ(control.slider()->value(), 0);
    testing::saveScreenshot(&control, "timeline_zoom_control");
}

}  // namespace
}  // namespace kestrova
