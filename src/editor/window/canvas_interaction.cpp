/*
 * Tracks one press at a time over the region list. press picks the region and keeps its handler
 * and threshold, and recognise starts the drag once the pointer is far enough away. move then
 * reports changes, and release ends the drag or taps. The press holds its own shared_ptr to the
 * handler, so setRegions during a drag leaves it running.
 */
#include "editor/window/canvas_interaction.h"

#include <cmath>

namespace kestrova {

void CanvasInteraction::setRegions(std::vector<CanvasHitRegion> regions) { regions_ = std::move(regions); }

const CanvasHitRegion* CanvasInteraction::regionAt(QPointF point) const {
    for (const CanvasHitRegion& region : regions_) {
        // The first match in list order wins, and regions without a handler are passed over.
        if (region.handler && region.area.contains(point)) return &region;
    }
    return nullptr;
}

bool CanvasInteraction::press(QPointF location) {
    // A new press ends any earlier drag where it was, with no tap.
    cancel();
    const CanvasHitRegion* region = regionAt(location);
    if (!region) return false;
    pressed_ = Press{region->handler, region->minimumDistance, CanvasDrag{location, location}};
    // With a threshold of 0, the distance 0 is not below it, so the drag begins at the press with
    // no translation.
    recognise();
    return true;
}

void CanvasInteraction::move(QPointF location) {
    if (!pressed_) return;
    pressed_->drag.location = location;
    if (pressed_->dragging) {
        pressed_->handler->change(pressed_->drag);
    } else {
        recognise();
    }
}

void CanvasInteraction::release(QPointF location) {
    if (!pressed_) return;
    // A release at a new place counts as a move first, so it can still start a drag. Example:
    // threshold 10 and a release 12 away with no moves gives begin, change, then end.
    if (location != pressed_->drag.location) move(location);
    // Taken first: a handler may rebuild the regions or press anew.
    const Press press = std::move(*pressed_);
    pressed_.reset();
    if (press.dragging) {
        press.handler->end(press.drag);
    } else {
        press.handler->tap();
    }
}

void CanvasInteraction::cancel() {
    if (!pressed_) return;
    const Press press = std::move(*pressed_);
    pressed_.reset();
    if (press.dragging) press.handler->end(press.drag);
}

std::optional<Annotation> CanvasInteraction::liveAnnotation() const {
    return isDragging() ? pressed_->handler->liveAnnotation() : std::nullopt;
}

void CanvasInteraction::recognise() {
    const QPointF moved = pressed_->drag.translation();
    // Example: a move of (6, 8) is 10 long; that is not below 10, so the drag starts.
    if (std::hypot(moved.x(), moved.y()) < pressed_->minimumDistance) return;
    pressed_->dragging = true;
    pressed_->handler->begin(pressed_->drag.startLocation);
    pressed_->handler->change(pressed_->drag);
}

}  // namespace kestrova
