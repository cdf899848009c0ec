#pragma once

#include "editor/timeline/timeline_bindings.h"

#include <QWidget>

namespace kestrova {

class EditorViewModel;
class SegmentTimeline;
class TimelineToolbar;
class TimelineZoomState;

// The editor window's timeline area: the toolbar above the timeline, both
// bound to the window's view model, its timeline zoom and its snapping
// switch. The timeline's inputs are the model's properties, and its requests
// end in model operations. Delete and Backspace delete the selection while
// the keyboard focus is in the area (never taken from a text field).
class TimelineSection : public QWidget {
    Q_OBJECT
public:
    TimelineSection(EditorViewModel& model, TimelineZoomState& zoom, Binding<bool> snappingEnabled,
                    QWidget* parent = nullptr);

    TimelineToolbar* toolbar() const { return toolbar_; }
    SegmentTimeline* timeline() const { return timeline_; }

    // The window's own state (the snapping switch, its undo stack) changed.
    void refresh();

private:
    EditorViewModel& model_;
    TimelineToolbar* toolbar_;
    SegmentTimeline* timeline_;
};

// The timeline's bindings into the model, the zoom and the snapping switch.
SegmentTimelineBindings timelineBindings(EditorViewModel& model, TimelineZoomState& zoom,
                                         Binding<bool> snappingEnabled);

}  // namespace kestrova
