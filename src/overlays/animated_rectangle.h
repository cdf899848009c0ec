#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace kestrova {

// The outline of a rectangle drawn on up to a fraction of its length: from
// the top-left corner down the left edge, along the bottom, up the right edge
// and back along the top. Stroked with round caps and joins; nothing is drawn
// while no length is reached.
struct AnimatedRectangle {
    double progress = 0;  // 0...1 of the perimeter
    QColor color;
    double lineWidth = 1;

    // The part of `frame`'s outline that is drawn.
    QPainterPath path(const QRectF& frame) const;
    void paint(QPainter& painter, const QRectF& frame) const;
};

// The same over a rounded rectangle: straight edges joined by quarter circles
// of `cornerRadius` (held to half the shorter side), the corner at the top
// left being the first piece.
struct AnimatedRoundedRectangle {
    double progress = 0;
    QColor color;
    double lineWidth = 1;
    double cornerRadius = 0;

    QPainterPath path(const QRectF& frame) const;
    void paint(QPainter& painter, const QRectF& frame) const;
};

}  // namespace kestrova
