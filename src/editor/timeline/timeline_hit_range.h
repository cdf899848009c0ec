#pragma once

#include "editor/timeline/time_axis.h"

#include <QPointF>

#include <vector>

namespace kestrova {

struct Annotation;
struct EditSegment;

// Where a block of the lanes answers the pointer: from 4 pt before its start
// to 4 pt past its end, and at least 16 pt wide, so that short blocks stay
// easy to hit. Both the scrub's start test and the click selection use it.
struct BlockHitRange {
    double left = 0;
    double right = 0;

    bool contains(double x) const { return left <= x && x <= right; }
};

BlockHitRange blockHitRange(const TimeAxis& axis, double startTime, double endTime);

// Whether a drag pressed at `press` may scrub: true unless the press lies in
// a lane's band (ends included) within the hit range of one of that lane's
// items (segments; annotations other than camera ones; camera annotations).
// Markers, clips, the ruler and the trim handles do not count.
bool canStartScrub(QPointF press, const TimeAxis& axis, const std::vector<EditSegment>& segments,
                   const std::vector<Annotation>& annotations);

}  // namespace kestrova
