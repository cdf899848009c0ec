#pragma once

#include "editor/window/box_resize.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace kestrova {

struct Annotation;

// The editing of a focus box (a draw box) on the canvas: a drag inside moves
// it, a drag from one of eight invisible zones along its edges and corners
// resizes it (at least 24 points a side), a click selects it. The box lies
// centred on the annotation's resolved position, `drawBoxSize` wide and high;
// its zones are twice its stroke deep, at least 8 points.
//
// Unlike the resizable box it keeps no live rectangle: every change of a drag
// hands `onUpdate` a copy of the annotation placed freely at the new centre
// (and size), so the box is redrawn from the model. `onSelect` runs on a
// click and once at the start of every drag. Locations and translations are
// canvas points (origin top left, y down): the translation is measured on
// the canvas, not on the box that moves under the pointer, so the box
// follows the pointer without jitter.
class DrawBoxDraggableOverlay {
public:
    using UpdateAction = std::function<void(const Annotation&)>;
    using SelectAction = std::function<void()>;

    DrawBoxDraggableOverlay(UpdateAction onUpdate, SelectAction onSelect);

    // The box of `annotation` on a canvas of `containerSize`.
    static QRectF boxRect(const Annotation& annotation, QSizeF containerSize);
    static double zoneDepth(double strokeWidth);

    bool isDragging() const { return interaction_.has_value(); }

    void tap();
    // One change of a drag that began at `startLocation` and has moved by
    // `translation`; writes the moved or resized box.
    void dragChanged(const Annotation& annotation, QSizeF containerSize, QPointF startLocation, QPointF translation);
    // The end of a drag; writes nothing.
    void dragEnded();

private:
    UpdateAction onUpdate_;
    SelectAction onSelect_;
    std::optional<BoxInteraction> interaction_;
};

}  // namespace kestrova
