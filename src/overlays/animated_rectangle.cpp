/*
 * Builds partly drawn outlines for the focus-box animation. An OutlineWalk holds the length still
 * to draw. Each edge, or each quarter-corner polyline for rounded rectangles, is added only while
 * length remains, cut to what is left, and then spent. The paths are stroked with round caps and
 * joins. drawBoxProgress turns an annotation's time into the fraction of the outline to draw.
 */
#include "overlays/animated_rectangle.h"

#include "project/annotation.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// The angle a corner segment spans, about.
constexpr double kDegreesPerCornerSegment = 8;

// Walks an outline edge by edge, each piece only while length is left.
class OutlineWalk {
public:
    // All points are given relative to origin_, the frame's top-left corner.
    OutlineWalk(QPointF origin, double remaining) : origin_(origin), remaining_(remaining) {}

    bool hasLength() const { return remaining_ > 0; }
    double remaining() const { return remaining_; }
    // Spending may drive the remainder below 0; hasLength then stops every later piece.
    void spend(double length) { remaining_ -= length; }

    void moveTo(QPointF p) { path_.moveTo(origin_ + p); }
    void lineTo(QPointF p) { path_.lineTo(origin_ + p); }

    // A quarter corner about `centre` from `startDegrees`, turning
    // counter-clockwise on screen, as far as the length left; returns the
    // length drawn.
    double corner(QPointF centre, double radius, double startDegrees) {
        if (!(radius > 0) || !hasLength()) return 0;
        // Radius 10 has a full quarter of 15.71; with 5 left, 5 is drawn over 28.6 degrees in
        // max(3, 2) = 3 segments.
        const double drawn = std::min(radius * M_PI / 2, remaining_);
        const double sweep = drawn / radius * 180 / M_PI;
        const int segments = std::max(int(sweep / kDegreesPerCornerSegment), 2);
        for (int i = 1; i <= segments; ++i) {
            // Angles fall from startDegrees; with y down, 180 about {r, h − r} starts at the left
            // edge's lower end and 90 ends on the bottom edge.
            const double t = (startDegrees - sweep * i / segments) * M_PI / 180;
            lineTo({centre.x() + radius * std::cos(t), centre.y() + radius * std::sin(t)});
        }
        return drawn;
    }

    QPainterPath path() const { return path_; }

private:
    QPointF origin_;
    double remaining_;
    QPainterPath path_;
};

QPainterPath rectangleOutline(const QRectF& frame, double progress) {
    const double w = frame.width(), h = frame.height();
    // A 100 × 50 frame at progress 0.5 has 150 of its 300: the left edge takes 50, the bottom
    // takes 100, and the path stops at the bottom-right corner.
    OutlineWalk walk(frame.topLeft(), progress * 2 * (w + h));
    // A progress of 0 or less, or NaN, gives an empty path.
    if (!walk.hasLength()) return {};
    walk.moveTo({0, 0});
    walk.lineTo({0, std::min(h, walk.remaining())});
    walk.spend(h);
    if (walk.hasLength()) walk.lineTo({std::min(w, walk.remaining()), h});
    walk.spend(w);
    if (walk.hasLength()) walk.lineTo({w, h - std::min(h, walk.remaining())});
    walk.spend(h);
    if (walk.hasLength()) walk.lineTo({w - std::min(w, walk.remaining()), 0});
    return walk.path();
}

void strokeOutline(QPainter& painter, const QPainterPath& path, const QColor& color, double lineWidth) {
    if (path.isEmpty()) return;
    // save and restore leave the caller's pen, brush and hints as they were.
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

// normalized() makes frames with a negative width or height start at their top-left corner too.
QPainterPath AnimatedRectangle::path(const QRectF& frame) const { return rectangleOutline(frame.normalized(), progress); }

void AnimatedRectangle::paint(QPainter& painter, const QRectF& frame) const {
    strokeOutline(painter, path(frame), color, lineWidth);
}

QPainterPath AnimatedRoundedRectangle::path(const QRectF& frame) const {
    const QRectF f = frame.normalized();
    const double w = f.width(), h = f.height();
    // 40 × 20 with radius 15 is held to 10, which leaves no straight vertical part.
    const double r = std::min(cornerRadius, std::min(w, h) / 2);
    if (!(r > 0)) return rectangleOutline(f, progress);
    const double straightW = std::max(w - 2 * r, 0.0), straightH = std::max(h - 2 * r, 0.0);
    // The total is one whole circle, the four quarter corners, plus the straight parts.
    OutlineWalk walk(f.topLeft(), progress * (2 * M_PI * r + 2 * (straightW + straightH)));
    // The move is always added, so a path with no drawn length still holds one element; the check
    // at the end removes it.
    walk.moveTo({0, r});
    if (walk.hasLength()) walk.lineTo({0, r + std::min(straightH, walk.remaining())});
    walk.spend(straightH);
    walk.spend(walk.corner({r, h - r}, r, 180));
    if (walk.hasLength()) walk.lineTo({r + std::min(straightW, walk.remaining()), h});
    walk.spend(straightW);
    walk.spend(walk.corner({w - r, h - r}, r, 90));
    if (walk.hasLength()) walk.lineTo({w, h - r - std::min(straightH, walk.remaining())});
    walk.spend(straightH);
    walk.spend(walk.corner({w - r, r}, r, 0));
    if (walk.hasLength()) walk.lineTo({w - r - std::min(straightW, walk.remaining()), 0});
    walk.spend(straightW);
    walk.corner({r, r}, r, 270);
    // Nothing drawn yet is nothing at all, not a lone point.
    return walk.path().elementCount() > 1 ? walk.path() : QPainterPath();
}

void AnimatedRoundedRectangle::paint(QPainter& painter, const QRectF& frame) const {
    strokeOutline(painter, path(frame), color, lineWidth);
}

double drawBoxProgress(const Annotation& annotation, double t) {
    const double elapsed = t - annotation.startTime;
    // With no usable duration the result is 1 strictly after the start time and 0 at or before it.
    if (!(annotation.drawAnimationDuration > 0)) return elapsed > 0 ? 1 : 0;
    const double p = elapsed / annotation.drawAnimationDuration;
    // A NaN time makes p NaN, which the clamp would not catch.
    return std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0);
}

}  // namespace kestrova
