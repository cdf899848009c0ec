/*
 * Moves and resizes a focus box by writing the model on every change of a drag rather than keeping
 * a live copy. The first change finds the zone on the box resolved from the annotation's current
 * placement and freezes that box's centre and size. Each later change applies the whole
 * translation to that frozen box. It passes `onUpdate` a copy placed freely at the new centre, and
 * also sized on a resize. `dragEnded` only forgets the interaction, so the next drag starts again
 * from the model.
 */
#include "editor/window/draw_box_draggable_overlay.h"

#include "project/annotation.h"

#include <algorithm>
#include <utility>

namespace kestrova {

namespace {

// The resize bound in both width and height.
constexpr double kMinimumSide = 24;
constexpr double kMinimumZoneDepth = 8;

// `annotation` placed freely with its centre at `centre` (canvas points).
Annotation placedAt(Annotation annotation, QPointF centre, QSizeF containerSize) {
    // Forcing free placement makes the written position count as it stands, whatever placement the
    // annotation had. Example: centre (200, 100) on a 400×200 canvas becomes (0.5, 0.5), and a
    // zero-sized canvas divides by 1.
    annotation.placement = AnnotationPlacement::free;
    annotation.position = {centre.x() / std::max(containerSize.width(), 1.0),
                           centre.y() / std::max(containerSize.height(), 1.0)};
    return annotation;
}

}  // namespace

DrawBoxDraggableOverlay::DrawBoxDraggableOverlay(UpdateAction onUpdate, SelectAction onSelect)
    : onUpdate_(std::move(onUpdate)), onSelect_(std::move(onSelect)) {}

QRectF DrawBoxDraggableOverlay::boxRect(const Annotation& annotation, QSizeF containerSize) {
    QRectF rect(QPointF(), annotation.drawBoxSize);
    rect.moveCenter(annotation.resolvedPosition(containerSize.width(), containerSize.height()));
    return rect;
}

// Example: stroke width 3 gives 6, raised to 8; stroke width 6 gives 12.
double DrawBoxDraggableOverlay::zoneDepth(double strokeWidth) { return std::max(2 * strokeWidth, kMinimumZoneDepth); }

void DrawBoxDraggableOverlay::tap() {
    if (onSelect_) onSelect_();
}

void DrawBoxDraggableOverlay::dragChanged(const Annotation& annotation, QSizeF containerSize, QPointF startLocation,
                                          QPointF translation) {
    if (!interaction_) {
        // The zones are found on the box as it was pressed; from then on the
        // box is dragged from its resolved place, freely.
        const QRectF box = boxRect(annotation, containerSize);
        interaction_ = BoxInteraction{
            resizeZoneAt(startLocation - box.topLeft(), box.size(), zoneDepth(annotation.drawBoxWidth)),
            box.center(), box.size()};
        if (onSelect_) onSelect_();
    }
    const BoxInteraction& drag = *interaction_;
    if (drag.isMove()) {
        // The centre comes from the frozen start, not from the already moved annotation passed in,
        // which supplies only the other fields of the copy.
        if (onUpdate_) onUpdate_(placedAt(annotation, drag.startCenter + translation, containerSize));
        return;
    }
    const QRectF box =
        resizedBox(*drag.mode, drag.startCenter, drag.startSize, translation, QSizeF(kMinimumSide, kMinimumSide));
    Annotation resized = placedAt(annotation, box.center(), containerSize);
    // Only a resize writes a size; a move keeps `drawBoxSize` from the copy.
    resized.drawBoxSize = box.size();
    if (onUpdate_) onUpdate_(resized);
}

void DrawBoxDraggableOverlay::dragEnded() { interaction_.reset(); }

}  // namespace kestrova
