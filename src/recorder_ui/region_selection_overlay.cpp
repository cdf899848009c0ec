/*
 * Lets the user draw, move and resize a recording region over a display picture, all in normalized
 * 0...1 coordinates. The region_geometry functions do the arithmetic: each size is clamped between
 * a minimum side and the room left before the picture's edge, optionally keeping a ratio. The
 * overlay turns mouse positions into normalized points and decides on press whether to resize a
 * corner, move the region or draw a new one. It keeps the result as a draft while the button is
 * held and hands it to onChange on release.
 */
#include "recorder_ui/region_selection_overlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrova {

namespace region_geometry {

namespace {

struct Limits {
    double minW, maxW, minH, maxH;
};

// Without a ratio, each side is clamped on its own. With one, the longer drag leads and the other
// side follows it. For example, ratio 2 with dw 0.3 and dh 0.1 gives w 0.3 and h 0.15.
QSizeF sizeFor(double dw, double dh, const Limits& limits, std::optional<double> ratio) {
    if (!ratio) {
        return {std::max(std::min(dw, limits.maxW), limits.minW), std::max(std::min(dh, limits.maxH), limits.minH)};
    }
    const double r = *ratio;
    double w = 0;
    double h = 0;
    if (dh > dw) {
        h = std::max(std::min(dh, limits.maxH), limits.minH);
        w = h * r;
        // If the following side is too large, both sides shrink. With ratio 2, dh 0.4 and maxW
        // 0.5, w comes out as 0.8, is cut to 0.5, and h becomes 0.25.
        if (w > limits.maxW) {
            w = limits.maxW;
            h = limits.maxW / r;
        }
    } else {
        w = std::max(std::min(dw, limits.maxW), limits.minW);
        h = w / r;
        if (h > limits.maxH) {
            h = limits.maxH;
            w = limits.maxH * r;
        }
    }
    return {w, h};
}

// Lays a size out from an anchor in the given directions.
QRectF laidOut(QPointF anchor, int dirX, int dirY, QPointF target, std::optional<double> ratio) {
    // The room runs from the anchor to the edge the rectangle grows toward. An anchor at x 0.7
    // growing right leaves maxW 0.3.
    const double maxW = dirX < 0 ? anchor.x() : 1 - anchor.x();
    const double maxH = dirY < 0 ? anchor.y() : 1 - anchor.y();
    // The minimum is lowered to the room left, so it never exceeds the maximum. An anchor at x
    // 0.95 growing right gets minW = maxW = 0.05.
    const Limits limits{std::min(minimumSide, maxW), maxW, std::min(minimumSide, maxH), maxH};
    const QSizeF size = sizeFor(std::abs(target.x() - anchor.x()), std::abs(target.y() - anchor.y()), limits, ratio);
    const double ex = anchor.x() + dirX * size.width();
    const double ey = anchor.y() + dirY * size.height();
    return QRectF(std::min(anchor.x(), ex), std::min(anchor.y(), ey), std::abs(ex - anchor.x()),
                  std::abs(ey - anchor.y()))
        .normalized();
}

}  // namespace

std::optional<double> normalizedRatio(std::optional<double> pixelRatio, double displayAspect) {
    if (!pixelRatio || *pixelRatio <= 0) return std::nullopt;
    if (displayAspect <= 0) return pixelRatio;
    // A 16:9 lock on a 16:9 display gives 1.0, which is a square in normalized units.
    return *pixelRatio / displayAspect;
}

QRectF creationRect(QPointF press, QPointF current, std::optional<double> ratio) {
    // A current point level with the press counts as growing right or down.
    const int dirX = press.x() > current.x() ? -1 : 1;
    const int dirY = press.y() > current.y() ? -1 : 1;
    return laidOut(press, dirX, dirY, current, ratio);
}

QRectF resizedRect(Corner corner, const QRectF& start, QPointF current, std::optional<double> ratio) {
    switch (corner) {
    // Each corner is laid out from the opposite corner of the starting rectangle, growing toward
    // the dragged one.
    case Corner::topLeft: return laidOut(start.bottomRight(), -1, -1, current, ratio);
    case Corner::topRight: return laidOut(QPointF(start.left(), start.bottom()), 1, -1, current, ratio);
    case Corner::bottomLeft: return laidOut(QPointF(start.right(), start.top()), -1, 1, current, ratio);
    case Corner::bottomRight: return laidOut(start.topLeft(), 1, 1, current, ratio);
    }
    return start;
}

QRectF movedRect(const QRectF& start, QPointF delta) {
    // The position is limited so the whole width stays inside 0...1. A region of width 0.4 at x
    // 0.5 moved by 0.3 ends at x 0.6.
    const double x = std::max(std::min(start.x() + delta.x(), 1 - start.width()), 0.0);
    const double y = std::max(std::min(start.y() + delta.y(), 1 - start.height()), 0.0);
    return QRectF(x, y, start.width(), start.height()).normalized();
}

QPointF normalizedPoint(QPointF point, QSizeF size) {
    if (size.width() <= 0 || size.height() <= 0) return {0, 0};
    return {std::clamp(point.x() / size.width(), 0.0, 1.0), std::clamp(point.y() / size.height(), 0.0, 1.0)};
}

}  // namespace region_geometry

using region_geometry::Corner;

RegionSelectionOverlay::RegionSelectionOverlay(QRectF normalizedRect, std::optional<double> aspectRatio,
                                               std::function<void(QRectF)> onChange, QWidget* parent)
    : QWidget(parent), normalizedRect_(normalizedRect), aspectRatio_(aspectRatio), onChange_(std::move(onChange)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
}

void RegionSelectionOverlay::setNormalizedRect(QRectF rect) {
    normalizedRect_ = rect;
    update();
}

QRectF RegionSelectionOverlay::pointRect() const {
    const QRectF r = displayedRect();
    return QRectF(r.x() * width(), r.y() * height(), r.width() * width(), r.height() * height());
}

std::optional<double> RegionSelectionOverlay::lock() const {
    // With no display aspect set, the widget's own width over height is used, or 1 when the height
    // is zero.
    const double aspect = displayAspect_.value_or(height() > 0 ? double(width()) / height() : 1.0);
    return region_geometry::normalizedRatio(aspectRatio_, aspect);
}

namespace {

std::array<std::pair<Corner, QPointF>, 4> handlePoints(const QRectF& p) {
    return {{{Corner::topLeft, p.topLeft()},
             {Corner::topRight, QPointF(p.right(), p.top())},
             {Corner::bottomLeft, QPointF(p.left(), p.bottom())},
             {Corner::bottomRight, p.bottomRight()}}};
}

}  // namespace

void RegionSelectionOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF p = pointRect();
    QPainterPath dimming;
    dimming.addRect(rect());
    QPainterPath hole;
    hole.addRect(p);
    // Everything but the region is darkened with 25% black (alpha 64).
    painter.fillPath(dimming.subtracted(hole), QColor(0, 0, 0, 64));

    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(p, 8, 8);

    const double radius = handleDiameter / 2;
    for (const auto& [corner, point] : handlePoints(p)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 51));
        // A slightly larger, translucent disc one pixel lower forms a shadow under each white
        // handle.
        painter.drawEllipse(point + QPointF(0, 1), radius + 1, radius + 1);
        painter.setBrush(Qt::white);
        painter.drawEllipse(point, radius, radius);
    }
}

void RegionSelectionOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF point = event->position();
    const QRectF p = pointRect();
    interaction_.reset();
    for (const auto& [corner, handle] : handlePoints(p)) {
        // A press within a handle's radius of a corner resizes from that corner. Corners are tried
        // in handlePoints' order, top left first.
        if (std::hypot(point.x() - handle.x(), point.y() - handle.y()) <= handleDiameter / 2) {
            interaction_ = Interaction{Interaction::Kind::resize, corner, displayedRect(), point};
            break;
        }
    }
    if (!interaction_) {
        // Left and top edges inside, right and bottom outside.
        const bool inside = point.x() >= p.left() && point.x() < p.right() && point.y() >= p.top() &&
                            point.y() < p.bottom();
        interaction_ = Interaction{inside ? Interaction::Kind::move : Interaction::Kind::create, Corner::topLeft,
                                   displayedRect(), point};
    }
    // Dragging at once produces a draft on press. A plain click outside the region yields a new
    // rectangle of the minimum side (0.08, or less near an edge) at the press point.
    drag(point);
}

void RegionSelectionOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (interaction_) drag(event->position());
}

void RegionSelectionOverlay::drag(QPointF point) {
    const QSizeF size(width(), height());
    const Interaction& i = *interaction_;
    switch (i.kind) {
    case Interaction::Kind::move: {
        // The offset is measured from the press point and applied to the rectangle as it was at
        // press, so each move is recomputed from the start rather than adding up steps.
        const QPointF delta(size.width() > 0 ? (point.x() - i.start.x()) / size.width() : 0,
                            size.height() > 0 ? (point.y() - i.start.y()) / size.height() : 0);
        draftRect_ = region_geometry::movedRect(i.startRect, delta);
        break;
    }
    case Interaction::Kind::create:
        draftRect_ = region_geometry::creationRect(region_geometry::normalizedPoint(i.start, size),
                                                   region_geometry::normalizedPoint(point, size), lock());
        break;
    case Interaction::Kind::resize:
        draftRect_ = region_geometry::resizedRect(i.corner, i.startRect, region_geometry::normalizedPoint(point, size),
                                                  lock());
        break;
    }
    update();
}

void RegionSelectionOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !interaction_) return;
    // Clearing the draft makes displayedRect fall back to normalizedRect_, which only
    // setNormalizedRect changes. The owner must set the new region for it to stay drawn.
    const std::optional<QRectF> finished = std::exchange(draftRect_, std::nullopt);
    interaction_.reset();
    update();
    if (finished && onChange_) onChange_(finished->normalized());
}

}  // namespace kestrova
