#pragma once

#include "editor/timeline/timeline_view_state.h"
#include "project/annotation.h"
#include "project/edit_segment.h"
#include "project/timeline_clip.h"
#include "project/timeline_marker.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kestrova {

class SegmentTimeline;

// Everything the timeline's items show apart from the playhead: the values
// of its inputs that its items read, and its own state. The timeline
// compares them at each refresh, so that a change of the model it does not
// show (a tick of playback, an annotation moved on the canvas, an undo step)
// repaints only the playhead. An item that reads another value adds it here.
struct TimelineShownInputs {
    struct Segment {
        QUuid id;
        SegmentType type = SegmentType::zoom;
        double startTime = 0;
        double endTime = 0;
        double zoomLevel = 1;
        ZoomMode zoomMode = ZoomMode::fixed;
        SegmentOrigin origin = SegmentOrigin::manual;

        explicit Segment(const EditSegment& segment);
        bool operator==(const Segment&) const = default;
    };
    struct Clip {
        QUuid id;
        double startTime = 0;
        double endTime = 0;
        double speed = 1;
        bool hasZoom = false;

        explicit Clip(const TimelineClip& clip);
        bool operator==(const Clip&) const = default;
    };
    struct AnnotationBlock {
        QUuid id;
        AnnotationType type = AnnotationType::text;
        TextAnnotationStyle textStyle = TextAnnotationStyle::callout;
        double startTime = 0;
        double endTime = 0;
        QString text;

        explicit AnnotationBlock(const Annotation& annotation);
        bool operator==(const AnnotationBlock&) const = default;
    };
    struct Marker {
        QUuid id;
        double time = 0;
        QString title;

        explicit Marker(const TimelineMarker& marker);
        bool operator==(const Marker&) const = default;
    };

    // The content's size and the part of it in view (blocks are made for it).
    QRectF content;
    QRectF visible;
    double duration = 0;
    double headTrim = 0;
    double tailTrim = 0;
    std::vector<Segment> segments;
    std::optional<QUuid> selectedSegmentID;
    std::vector<Clip> clips;
    std::optional<QUuid> selectedClipID;
    std::vector<AnnotationBlock> annotations;
    std::optional<QUuid> selectedAnnotationID;
    std::vector<Marker> markers;
    std::optional<QUuid> selectedMarkerID;
    SegmentTimelineState state;

    static TimelineShownInputs of(const SegmentTimeline& timeline);
    bool operator==(const TimelineShownInputs&) const = default;
};

}  // namespace kestrova
