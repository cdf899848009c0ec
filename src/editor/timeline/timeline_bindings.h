#pragma once

#include "project/annotation.h"
#include "project/edit_segment.h"
#include "project/timeline_clip.h"
#include "project/timeline_marker.h"

#include <QUuid>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace kestrova {

// A two-way reference to a value the timeline's owner keeps: `get` reads it
// as it is now (lists by reference, so reading costs no copy), `set` writes
// it. Read-only inputs leave `set` empty.
template <typename T>
struct Binding {
    using Read = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

    std::function<Read()> get;
    std::function<void(T)> set;

    Read operator()() const { return get(); }

    // A binding to a variable that outlives it.
    static Binding to(T& variable) {
        return {[&variable]() -> Read { return variable; }, [&variable](T value) { variable = std::move(value); }};
    }
};

// Everything the timeline shows comes in here, and every edit leaves through
// these bindings and callbacks; the timeline keeps no editor data of its own.
// The owner repaints the timeline (SegmentTimeline::refresh) when a value
// changes behind its back.
struct SegmentTimelineBindings {
    Binding<double> currentTime;
    // The length of the time axis, in seconds (read only).
    Binding<double> duration;
    // The kept range: from headTrim to tailTrim, 0 meaning no tail trim.
    Binding<double> headTrim;
    Binding<double> tailTrim;
    Binding<std::vector<EditSegment>> segments;
    Binding<std::optional<EditSegment>> selectedSegment;
    Binding<std::vector<TimelineClip>> timelineClips;
    Binding<std::optional<TimelineClip>> selectedClip;
    // Camera annotations go to the camera lane, the others to the annotation lane.
    Binding<std::vector<Annotation>> annotations;
    Binding<std::optional<QUuid>> selectedAnnotationID;
    // Commits a moved or resized annotation block.
    std::function<void(const Annotation&)> onUpdateAnnotation;
    Binding<std::vector<TimelineMarker>> markers;
    Binding<std::optional<QUuid>> selectedMarkerID;
    // Commits a moved or retitled marker.
    std::function<void(const TimelineMarker&)> onUpdateMarker;
    // 1 fits the whole axis into the visible width (read only).
    Binding<double> timelineZoom;
    Binding<bool> snappingEnabled;
    // Asks the owner to move the playhead; the time comes back in currentTime.
    std::function<void(double)> onSeek;
    // Asks the owner to select a segment; it comes back in selectedSegment.
    std::function<void(const EditSegment&)> onSelectSegment;
    // Asks the owner to clear its selection of segments, clips, annotations
    // and markers.
    std::function<void()> onDeselectAll;
    // The segment as it was with a new start and end (a move), a new start
    // only (its left edge) or a new end only (its right edge).
    std::function<void(const EditSegment&, std::optional<double>, std::optional<double>)> onUpdateSegment;
};

}  // namespace kestrova
