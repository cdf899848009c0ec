/*
 * Edits an annotation's rectangle on the canvas while the model is written only once, at the end
 * of a drag. The first `dragChanged` freezes the stored box and the zone under the press into a
 * `BoxInteraction`. Each later change rebuilds the live centre and size from that frozen box plus
 * the whole translation so far. The `shown*` methods read the live values in place of the stored
 * ones while they exist. `dragEnded` turns the live box back into a canvas-relative position
 * through `shown`, clears all drag state and then hands the edit to `onUpdate`, so calls must run
 * as changes followed by one end.
 */
#include "editor/window/draggable_resizeable_overlay.h"

#include "project/annotation.h"

#include <algorithm>
#include <utility>

namespace kestrova {

namespace {

// The least share of a box's shorter side that its zones take, and their
// least depth in points.
constexpr double kZoneShare = 0.12;
constexpr double kMinimumZoneDepth = 8;

// A centre held so that a box of `size` stays on the canvas; a box larger
// than the canvas on an axis keeps its leading edge on the canvas's.
QPointF clampedCenter(QPointF centre, QSizeF size, QSizeF container) {
    // Example: on a canvas 100 wide, a box 40 wide with centre x 90 gives min(max(90, 20), max(80,
    // 20)) = 80. A box 120 wide gives max(40, 60) = 60, which puts its left edge at 0.
    const double halfW = size.width() / 2, halfH = size.height() / 2;
    return {std::min(std::max(centre.x(), halfW), std::max(container.width() - halfW, halfW)),
            std::min(std::max(centre.y(), halfH), std::max(container.height() - halfH, halfH))};
}

}  // namespace

DraggableResizeableOverlay::DraggableResizeableOverlay(QSizeF minSize, UpdateAction onUpdate, SelectAction onSelect)
    : minSize_(minSize), onUpdate_(std::move(onUpdate)), onSelect_(std::move(onSelect)) {}

QPointF DraggableResizeableOverlay::baseCenter(const Annotation& annotation, QSizeF containerSize) {
    // `position` is a fraction of the canvas: (0.5, 0.25) on an 800×600 canvas gives the centre
    // (400, 150).
    return {annotation.position.x() * containerSize.width(), annotation.position.y() * containerSize.height()};
}

QRectF DraggableResizeableOverlay::baseRect(const Annotation& annotation, QSizeF containerSize) {
    QRectF rect(QPointF(), annotation.overlaySize);
    rect.moveCenter(baseCenter(annotation, containerSize));
    return rect;
}

double DraggableResizeableOverlay::zoneDepth(QSizeF size) {
    // Example: a 200×50 box gives 0.12 × 50 = 6, raised to 8; a 300×100 box gives 12.
    return std::max(kZoneShare * std::min(size.width(), size.height()), kMinimumZoneDepth);
}

QPointF DraggableResizeableOverlay::shownCenter(const Annotation& annotation, QSizeF containerSize) const {
    // The live values exist only between the first `dragChanged` of a drag and its `dragEnded`.
    return liveCenter_ ? *liveCenter_ : baseCenter(annotation, containerSize);
}

QSizeF DraggableResizeableOverlay::shownSize(const Annotation& annotation) const {
    return liveSize_ ? *liveSize_ : annotation.overlaySize;
}

QRectF DraggableResizeableOverlay::shownRect(const Annotation& annotation, QSizeF containerSize) const {
    QRectF rect(QPointF(), shownSize(annotation));
    rect.moveCenter(shownCenter(annotation, containerSize));
    return rect;
}

Annotation DraggableResizeableOverlay::shown(const Annotation& annotation, QSizeF containerSize) const {
    Annotation copy = annotation;
    // Both live values are set together in `dragChanged`, so outside a drag the copy is returned
    // unchanged.
    if (liveCenter_ && liveSize_) {
        copy.overlaySize = *liveSize_;
        // Converts back to canvas fractions: (400, 150) on 800×600 gives (0.5, 0.25). The floor of
        // 1 keeps a zero-sized canvas from dividing by zero.
        copy.position = {liveCenter_->x() / std::max(containerSize.width(), 1.0),
                         liveCenter_->y() / std::max(containerSize.height(), 1.0)};
    }
    return copy;
}

void DraggableResizeableOverlay::tap() {
    if (onSelect_) onSelect_();
}

void DraggableResizeableOverlay::dragChanged(const Annotation& annotation, QSizeF containerSize,
                                             QPointF startLocation, QPointF translation) {
    if (!interaction_) {
        const QPointF centre = baseCenter(annotation, containerSize);
        const QSizeF size = annotation.overlaySize;
        // Press point relative to the box's top left: centre (400, 150) and size 200×100 put the
        // top left at (300, 100), so a press at (305, 140) gives (5, 40).
        const QPointF local(startLocation.x() - (centre.x() - size.width() / 2),
                            startLocation.y() - (centre.y() - size.height() / 2));
        // The start centre and size stay fixed for the whole drag, so each change applies the
        // total translation to the original box and errors never build up from one change to the
        // next.
        interaction_ = BoxInteraction{resizeZoneAt(local, size, zoneDepth(size)), centre, size};
        if (onSelect_) onSelect_();
        liveCenter_ = centre;
        liveSize_ = size;
    }
    const BoxInteraction& drag = *interaction_;
    if (drag.isMove()) {
        // A move keeps the live size and only shifts the centre, held on the canvas.
        liveCenter_ = clampedCenter(drag.startCenter + translation, *liveSize_, containerSize);
        return;
    }
    // A resize rebuilds the box from the frozen start and `minSize_`. Only the centre is clamped,
    // so a box grown past the canvas keeps its size.
    const QRectF box = resizedBox(*drag.mode, drag.startCenter, drag.startSize, translation, minSize_);
    liveSize_ = box.size();
    liveCenter_ = clampedCenter(box.center(), box.size(), containerSize);
}

void DraggableResizeableOverlay::dragEnded(const Annotation& annotation, QSizeF containerSize) {
    // This is true whenever any change arrived since the last end, even one with zero translation;
    // an end with no change writes nothing.
    const bool changed = liveCenter_ && liveSize_;
    // The copy is taken before the reset, because `shown` reads the live values.
    const Annotation edited = shown(annotation, containerSize);
    interaction_.reset();
    liveCenter_.reset();
    liveSize_.reset();
    // The state is cleared before the callback, so the box already shows the stored rectangle when
    // the model receives the edit.
    if (changed && onUpdate_) onUpdate_(edited);
}

}  // namespace kestrova
