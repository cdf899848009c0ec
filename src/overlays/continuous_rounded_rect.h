#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kestrova {

// A rounded rectangle with continuous corners: each corner is a circular arc
// of `radius` eased into the straight edges by two cubic curves, so the
// curvature grows smoothly instead of jumping at the tangent points. A corner
// takes 1.6 × radius of each edge; on a rectangle too small for that the easing
// shrinks first and then the radius, down to half the shorter side (a capsule
// with plain circular ends). A radius of 0 or less gives the plain rectangle.
//
// The path runs clockwise on screen (y down) from the top edge and is closed.
QPainterPath continuousRoundedRectPath(const QRectF& rect, double radius);

// The path that a line `lineWidth` wide strokes along the inside of that
// rounded rectangle's border: the rectangle inset by half the width, its
// corners by as much.
QPainterPath continuousRoundedRectInsideBorderPath(const QRectF& rect, double radius, double lineWidth);

}  // namespace kestrova
