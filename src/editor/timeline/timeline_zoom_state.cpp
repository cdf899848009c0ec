/*
 * Keeps one window's zoom and mode in step with the model. Each model change is hashed, and only a
 * changed hash reruns refresh, which reapplies the adaptive zoom or lowers a manual zoom to the
 * bound. User commands go through set with manual mode, and set emits changed only when the mode
 * or zoom differs.
 */
#include "editor/timeline/timeline_zoom_state.h"

#include "editor/model/editor_view_model.h"

#include <algorithm>

namespace kestrova {

TimelineZoomState::TimelineZoomState(const EditorViewModel& model, QObject* parent)
    : QObject(parent), model_(model), signature_(contentSignature()) {
    connect(&model_, &EditorViewModel::changed, this, &TimelineZoomState::modelChanged);
}

std::vector<double> TimelineZoomState::itemDurations() const {
    return timelineItemDurations(model_.segments(), model_.annotations(), model_.timelineClips());
}

double TimelineZoomState::maxZoom() const { return maxTimelineZoom(itemDurations(), model_.duration()); }

void TimelineZoomState::applyAdaptive(bool force) {
    if (!force && mode_ == TimelineZoomMode::manual) return;
    const std::vector<double> items = itemDurations();
    const double adaptive = adaptiveTimelineZoom(items, model_.duration());
    set(TimelineZoomMode::adaptive, std::min(std::max(adaptive, 1.0), maxTimelineZoom(items, model_.duration())));
}

void TimelineZoomState::refresh() {
    if (mode_ == TimelineZoomMode::adaptive) {
        applyAdaptive(false);
        return;
    }
    const double bound = maxZoom();
    // Only lowers: a manual zoom below a bound that has risen is kept.
    if (bound < zoom_) set(mode_, bound);
}

void TimelineZoomState::fit() { set(TimelineZoomMode::manual, 1.0); }

void TimelineZoomState::zoomIn() { set(TimelineZoomMode::manual, zoomedTimelineIn(zoom_, maxZoom())); }

void TimelineZoomState::zoomOut() { set(TimelineZoomMode::manual, zoomedTimelineOut(zoom_, maxZoom())); }

double TimelineZoomState::sliderPosition() const { return timelineZoomSliderPosition(zoom_, maxZoom()); }

void TimelineZoomState::setSliderPosition(double position) {
    set(TimelineZoomMode::manual, timelineZoomForSliderPosition(position, maxZoom()));
}

void TimelineZoomState::set(TimelineZoomMode mode, double zoom) {
    // Exact comparison; repeating a command at a limit sets nothing and emits nothing.
    if (mode == mode_ && zoom == zoom_) return;
    mode_ = mode;
    zoom_ = zoom;
    emit changed();
}

uint64_t TimelineZoomState::contentSignature() const {
    return timelineChangeSignature(model_.duration(), model_.segments(), model_.annotations(), model_.timelineClips());
}

// refresh may already emit changed through set, so listeners can see two changed signals for one
// model change.
void TimelineZoomState::modelChanged() {
    const uint64_t signature = contentSignature();
    if (signature == signature_) return;
    signature_ = signature;
    refresh();
    // The bound may have moved even where the zoom stays.
    emit changed();
}

}  // namespace kestrova
