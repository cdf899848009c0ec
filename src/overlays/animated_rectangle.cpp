#include "overlays/animated_rectangle.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova {

namespace {

// One piece of an outline: a straight line to `to`, or (with a radius) a
// quarter circle about `centre` from `startAngle`, turning counter-clockwise
// on screen by 90 degrees (Qt's angles: degrees, counter-clockwise, y up).
struct OutlinePiece {
    QPointF to;
    QPointF centre;
    double radius = 0;
    double startAngle = 0;

    static OutlinePiece line(QPointF to) { return {to, {}, 0, 0}; }
    static OutlinePiece arc(QPointF to, QPointF centre, double radius, double startAngle) {
        return {to, centre, radius, startAngle};
    }

    double length(QPointF from) const {
        return radius > 0 ? M_PI * radius / 2 : std::hypot(to.x() - from.x(), to.y() - from.y());
    }
};

// The outline from `start` through `pieces`, as far as `drawn` of its length.
QPainterPath trimmedOutline(QPointF start, const std::vector<OutlinePiece>& pieces, double progress) {
    double total = 0;
    QPointF from = start;
    for (const OutlinePiece& piece : pieces) {
        total += piece.length(from);
        from = piece.to;
    }
    double remaining = std::clamp(progress, 0.0, 1.0) * total;
    if (!(remaining > 0)) return {};
    QPainterPath path(start);
    from = start;
    for (const OutlinePiece& piece : pieces) {
        const double length = piece.length(from);
        const double part = length > 0 ? std::min(remaining / length, 1.0) : 1.0;
        if (piece.radius > 0) {
            const QRectF circle(piece.centre.x() - piece.radius, piece.centre.y() - piece.radius, 2 * piece.radius,
                                2 * piece.radius);
            path.arcTo(circle, piece.startAngle, 90 * part);
        } else {
            path.lineTo(from + (piece.to - from) * part);
        }
        remaining -= length;
        if (remaining <= 0) break;
        from = piece.to;
    }
    return path;
}

void strokeOutline(QPainter& painter, const QPainterPath& path, const QColor& color, double lineWidth) {
    if (path.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

}  // namespace

QPainterPath AnimatedRectangle::path(const QRectF& frame) const {
    const QRectF r = frame.normalized();
    using Piece = OutlinePiece;
    return trimmedOutline(r.topLeft(),
                          {Piece::line(r.bottomLeft()), Piece::line(r.bottomRight()), Piece::line(r.topRight()),
                           Piece::line(r.topLeft())},
                          progress);
}

void AnimatedRectangle::paint(QPainter& painter, const QRectF& frame) const {
    strokeOutline(painter, path(frame), color, lineWidth);
}

QPainterPath AnimatedRoundedRectangle::path(const QRectF& frame) const {
    const QRectF r = frame.normalized();
    const double c = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    const double left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    // Counter-clockwise on screen, starting where the top edge meets the
    // top-left corner.
    using Piece = OutlinePiece;
    return trimmedOutline({left + c, top},
                          {
                              Piece::arc({left, top + c}, {left + c, top + c}, c, 90),
                              Piece::line({left, bottom - c}),
                              Piece::arc({left + c, bottom}, {left + c, bottom - c}, c, 180),
                              Piece::line({right - c, bottom}),
                              Piece::arc({right, bottom - c}, {right - c, bottom - c}, c, 270),
                              Piece::line({right, top + c}),
                              Piece::arc({right - c, top}, {right - c, top + c}, c, 0),
                              Piece::line({left + c, top}),
                          },
                          progress);
}

void AnimatedRoundedRectangle::paint(QPainter& painter, const QRectF& frame) const {
    strokeOutline(painter, path(frame), color, lineWidth);
}

}  // namespace kestrova
