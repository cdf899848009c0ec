#pragma once

#include "project/keyframes.h"
#include "project/segment_enums.h"

#include <QUuid>

#include <vector>

namespace kestrova {

// A trim or zoom span of the timeline, in seconds of the source video. Two
// segments are equal when their identities are: an edited copy still equals
// the original.
struct EditSegment {
    QUuid id;
    SegmentType type = SegmentType::zoom;
    double startTime = 0;
    double endTime = 0;
    double zoomLevel = 1;  // magnification, 1 = none
    double centerX = 0.5;  // 0...1
    double centerY = 0.5;  // 0...1, downward
    ZoomMode zoomMode = ZoomMode::fixed;
    // When not empty, they give the zoom level and centre inside the span.
    std::vector<ZoomKeyframe> zoomKeyframes{};
    SegmentOrigin origin = SegmentOrigin::manual;

    bool operator==(const EditSegment& other) const { return id == other.id; }
};

}  // namespace kestrova
