/*
 * Assembles the editor's timeline area and connects it to the view model. timelineBindings turns
 * the model's getter and setter pairs into Binding values, so SegmentTimeline reads and writes the
 * model through plain functions. Duration and zoom are given read-only bindings with an empty
 * setter. The section stacks the toolbar above the timeline, installs the Delete and Backspace
 * shortcuts, and refreshes both children whenever the model or the zoom state emits `changed`.
 * Every binding and connection holds `model` and `zoom` by reference, so both must outlive the
 * section.
 */
#include "editor/timeline/timeline_section.h"

#include "editor/model/editor_view_model.h"
#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_edits.h"
#include "editor/timeline/timeline_toolbar.h"
#include "editor/timeline/timeline_zoom_state.h"

#include <QShortcut>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// A binding to one of the model's properties, through its getter and setter.
template <typename T>
Binding<T> modelBinding(EditorViewModel& model, const T& (EditorViewModel::*get)() const,
                        void (EditorViewModel::*set)(T)) {
    // The getter returns whatever Binding<T>::Read is, and the setter moves the value it is given
    // into the model's setter.
    return {[&model, get]() -> typename Binding<T>::Read { return (model.*get)(); },
            [&model, set](T value) { (model.*set)(std::move(value)); }};
}

}  // namespace

SegmentTimelineBindings timelineBindings(EditorViewModel& model, TimelineZoomState& zoom,
                                         Binding<bool> snappingEnabled) {
    SegmentTimelineBindings b;
    b.currentTime = modelBinding(model, &EditorViewModel::currentTime, &EditorViewModel::setCurrentTime);
    // The empty setter makes duration read-only for the timeline.
    b.duration = {[&model] { return model.duration(); }, {}};
    b.headTrim = modelBinding(model, &EditorViewModel::headTrim, &EditorViewModel::setHeadTrim);
    b.tailTrim = modelBinding(model, &EditorViewModel::tailTrim, &EditorViewModel::setTailTrim);
    b.segments = modelBinding(model, &EditorViewModel::segments, &EditorViewModel::setSegments);
    b.selectedSegment = modelBinding(model, &EditorViewModel::selectedSegment, &EditorViewModel::setSelectedSegment);
    b.timelineClips = modelBinding(model, &EditorViewModel::timelineClips, &EditorViewModel::setTimelineClips);
    b.selectedClip = modelBinding(model, &EditorViewModel::selectedClip, &EditorViewModel::setSelectedClip);
    b.annotations = modelBinding(model, &EditorViewModel::annotations, &EditorViewModel::setAnnotations);
    b.selectedAnnotationID =
        modelBinding(model, &EditorViewModel::selectedAnnotationID, &EditorViewModel::setSelectedAnnotationID);
    b.onUpdateAnnotation = [&model](const Annotation& annotation) { model.updateAnnotation(annotation); };
    b.markers = modelBinding(model, &EditorViewModel::markers, &EditorViewModel::setMarkers);
    b.selectedMarkerID = modelBinding(model, &EditorViewModel::selectedMarkerID, &EditorViewModel::setSelectedMarkerID);
    b.onUpdateMarker = [&model](const TimelineMarker& marker) { model.updateMarker(marker); };
    // Zoom is read-only here too; it changes only through TimelineZoomState, whose `changed`
    // signal triggers a refresh.
    b.timelineZoom = {[&zoom] { return zoom.zoom(); }, {}};
    // This is a copy of the binding the toolbar also holds, so a toggle in the toolbar is seen
    // here as long as both read the same underlying state.
    b.snappingEnabled = std::move(snappingEnabled);
    b.onSeek = [&model](double time) { model.seek(time); };
    b.onSelectSegment = [&model](const EditSegment& segment) { model.selectSegment(segment); };
    // Deselection and segment edits go through the timeline_edits helpers instead of a single
    // model call.
    b.onDeselectAll = [&model] { deselectAllFromTimeline(model); };
    b.onUpdateSegment = [&model](const EditSegment& segment, std::optional<double> start, std::optional<double> end) {
        updateSegmentFromTimeline(model, segment, start, end);
    };
    return b;
}

TimelineSection::TimelineSection(EditorViewModel& model, TimelineZoomState& zoom, Binding<bool> snappingEnabled,
                                 QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("timelineSection"));
    // Both children are created without a parent; addWidget below reparents them to this section,
    // which then owns and deletes them.
    toolbar_ = new TimelineToolbar(model, zoom, snappingEnabled);
    timeline_ = new SegmentTimeline(timelineBindings(model, zoom, snappingEnabled));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The spacing of the window's timeline column.
    column->setSpacing(8);
    column->addWidget(toolbar_);
    column->addWidget(timeline_);

    // WidgetWithChildrenShortcut fires only while focus is inside this section or one of its
    // children, so these keys do nothing elsewhere in the window.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { deleteSelectionCommand(model_); });
    }

    // Both signals lead to refresh, so a model edit and a zoom change each update the toolbar
    // first and then the timeline.
    connect(&model, &EditorViewModel::changed, this, &TimelineSection::refresh);
    connect(&zoom, &TimelineZoomState::changed, this, &TimelineSection::refresh);
}

void TimelineSection::refresh() {
    toolbar_->refresh();
    timeline_->refresh();
}

}  // namespace kestrova
