#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kestrova {

struct Annotation;
struct EditSegment;
struct TimelineClip;

// The timeline's horizontal magnification: 1 fits the whole recording into
// the visible width. These are the rules by which the editor picks it from
// the recording's length and the lengths of the items on the timeline.

// In `adaptive` mode the zoom follows the timeline's content; in `manual`
// mode it keeps the user's value, lowered only to stay within the bound.
enum class TimelineZoomMode { adaptive, manual };

// The most any zoom may be.
inline constexpr double timelineZoomLimit = 500;

// The grid the zoom snaps to around `zoom`: 0.25 below 8, 1 below 30, 5
// below 120, 10 above.
double timelineZoomStep(double zoom);

// `zoom` (at least 1) snapped to the grid of its own step, rounding halves
// away from zero, then held within 1 and `upperBound`.
double snapTimelineZoom(double zoom, double upperBound);

// The lengths of the items on the timeline (every segment, every annotation
// but camera ones, and the clips once there are two or more), those longer
// than 0.0001 s.
std::vector<double> timelineItemDurations(const std::vector<EditSegment>& segments,
                                          const std::vector<Annotation>& annotations,
                                          const std::vector<TimelineClip>& clips);

// The zoom at which the shorter items (the 20th percentile) are wide enough
// to work with, at least a zoom that shows a few minutes at once on a long
// recording; 1 to 500.
double adaptiveTimelineZoom(std::vector<double> itemDurations, double duration);

// The upper bound of the zoom: four times the adaptive zoom or a tenth of the
// duration, at least 10, at most 500; 10 without a duration.
double maxTimelineZoom(const std::vector<double>& itemDurations, double duration);

// One step in or out from `zoom`, snapped and held within 1 and `upperBound`.
double zoomedTimelineIn(double zoom, double upperBound);
double zoomedTimelineOut(double zoom, double upperBound);

// The zoom slider is logarithmic between 1 and the bound: its position for
// a zoom, and the snapped zoom for a position.
double timelineZoomSliderPosition(double zoom, double upperBound);
double timelineZoomForSliderPosition(double position, double upperBound);

// "175%" below 10, "15x" from 10 on.
QString timelineZoomLabel(double zoom);

// A hash of what the adaptive zoom depends on, in whole tenths of a second:
// the duration and every segment, annotation and clip with its identity and
// times (an annotation also with its type). Only compared with the previous
// value.
uint64_t timelineChangeSignature(double duration, const std::vector<EditSegment>& segments,
                                 const std::vector<Annotation>& annotations, const std::vector<TimelineClip>& clips);

}  // namespace kestrova
