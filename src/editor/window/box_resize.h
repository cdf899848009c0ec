#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The geometry that the canvas's two editable boxes (the resizable box of
// privacy masks and picture-in-picture cameras, and the focus box) share:
// which of eight invisible zones along the edges and corners a press grabs,
// and the rectangle a resize drag makes of the one it started from.

namespace kestrova {

// The zone grabbed, naming the edges that follow the pointer.
enum class ResizeMode { left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

bool movesLeftEdge(ResizeMode mode);
bool movesRightEdge(ResizeMode mode);
bool movesTopEdge(ResizeMode mode);
bool movesBottomEdge(ResizeMode mode);

// What one drag of a box does, fixed at its first change: a move (no mode)
// or a resize from a zone, with the rectangle the drag started from.
struct BoxInteraction {
    std::optional<ResizeMode> mode;
    QPointF startCenter;
    QSizeF startSize;

    bool isMove() const { return !mode; }
};

// The zone of a box of `size` that a press at `local` (measured from the
// box's top-left corner) grabs, with zones `depth` deep: corners before
// edges, edges before the inside; none inside, which moves the box.
std::optional<ResizeMode> resizeZoneAt(QPointF local, QSizeF size, double depth);

// The rectangle a resize makes: `translation` added to the edges `mode`
// moves, each axis kept at least `minSize` by holding the dragged edge at
// that distance from the opposite one (the box never turns over). No upper
// limit.
QRectF resizedBox(ResizeMode mode, QPointF startCenter, QSizeF startSize, QPointF translation, QSizeF minSize);

}  // namespace kestrova
