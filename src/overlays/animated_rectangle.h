#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace kestrova {

struct Annotation;

// The outline of a rectangle drawn on up to a fraction of its perimeter,
// counter-clockwise on screen: from the top-left corner down the left edge,
// along the bottom, up the right edge and back along the top. Stroked with
// round caps and joins; nothing is drawn while no length is reached.
struct AnimatedRectangle {
    double progress = 0;  // 0...1 of the perimeter
    QColor color;
    double lineWidth = 1;

    // The drawn part of `frame`'s outline.
    QPainterPath path(const QRectF& frame) const;
    void paint(QPainter& painter, const QRectF& frame) const;
};

// The same over a rounded rectangle: it starts at the lower end of the
// top-left corner, runs down the left edge, and its corners are polylines of
// about 8 degrees a segment (at least two per drawn corner). The radius is
// held to half the shorter side; with none it is the plain rectangle.
struct AnimatedRoundedRectangle {
    double progress = 0;
    QColor color;
    double lineWidth = 1;
    double cornerRadius = 0;

    QPainterPath path(const QRectF& frame) const;
    void paint(QPainter& painter, const QRectF& frame) const;
};

// How far a focus box's outline is drawn at t: from its start time over its
// draw duration, 0...1. A duration of 0 or less (or not a number) draws the
// whole outline at once, after the start time.
double drawBoxProgress(const Annotation& annotation, double t);

}  // namespace kestrova
