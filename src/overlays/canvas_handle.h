#pragma once

#include "overlays/drop_shadow.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>

#include <array>

class QPainter;

namespace kestrova {

// A round grip the canvas draws over an annotation for the pointer to take:
// a filled circle of `size` points with a circle stroked over it, casting a
// shadow, centred on a canvas point. The circle is also where it takes hits.
struct CanvasHandle {
    QPointF centre;
    double size = 14;
    QColor fill;
    QColor stroke;
    double strokeWidth = 2;
    DropShadow shadow;

    QPainterPath circle() const;
    void paint(QPainter& painter) const;
};

// The handles of a selected arrow from `start` to `end` (canvas points), in
// the order they are drawn: the start and the end in the arrow's colour,
// then on top the white one in the middle that moves the whole arrow.
enum ArrowHandleIndex { arrowStartHandle, arrowEndHandle, arrowMoveHandle };
std::array<CanvasHandle, 3> arrowHandles(QPointF start, QPointF end, const QColor& arrowColor);

// The handle at a spotlight's centre: larger and yellow while selected.
CanvasHandle spotlightHandle(QPointF centre, bool selected);

}  // namespace kestrova
