/*
 * Draws the four standard pointers on a point grid per cursor: geometry gives each one's size and
 * hot spot, draw stretches that grid onto a target rectangle and hands the hot spot to a per-shape
 * routine as its anchor, and image renders into a transparent buffer sized from the requested
 * height.
 */
#include "platform/style/standard_cursors.h"

#include "platform/style/pointer_shapes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrova::platform {

namespace {

struct Geometry {
    QSizeF size;
    QPointF hotSpot;
};

Geometry geometry(StandardCursor cursor) {
    switch (cursor) {
    case StandardCursor::arrow:
        // The arrow's tip is placed on the hot spot; 3 + 12 and 2.5 + 19.6 keep its outline inside
        // 17 × 24 with room for the rim.
        return {{17, 24}, {3, 2.5}};
    case StandardCursor::iBeam:
        return {{11, 22}, {5.5, 11}};
    case StandardCursor::crosshair:
        return {{21, 21}, {10.5, 10.5}};
    case StandardCursor::pointingHand:
        return {{22, 23}, {9, 1.5}};
    }
    return {};
}

constexpr double edge = 1.2;  // the contrasting rim around each pointer, in points

// Strokes `path` with a white rim under a black line of `width`.
void rimmedLine(QPainter& p, const QPainterPath& path, double width) {
    p.strokePath(path, QPen(Qt::white, width + 2 * edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(path, QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void drawArrow(QPainter& p, QPointF tip) {
    const QPainterPath arrow = shapes::arrowPointer().translated(tip);
    // Half of a stroke lies on each side of the outline, so a stroke twice the rim width, filled
    // over afterwards, leaves exactly edge of white showing outside.
    p.strokePath(arrow, QPen(Qt::white, 2 * edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(arrow, Qt::black);
}

void drawIBeam(QPainter& p, QPointF centre) {
    // The beam spans 17 points centred on the hot spot; at each end two curves leave the stem 2
    // points in and flare 3 points to either side.
    const double x = centre.x(), top = centre.y() - 8.5, bottom = centre.y() + 8.5;
    QPainterPath beam({x - 3, top});
    beam.quadTo(x, top, x, top + 2);
    beam.quadTo(x, top, x + 3, top);
    beam.moveTo(x, top + 2);
    beam.lineTo(x, bottom - 2);
    beam.moveTo(x - 3, bottom);
    beam.quadTo(x, bottom, x, bottom - 2);
    beam.quadTo(x, bottom, x + 3, bottom);
    rimmedLine(p, beam, 1.3);
}

void drawCrosshair(QPainter& p, QPointF centre) {
    const double arm = 9;
    QPainterPath cross({centre.x(), centre.y() - arm});
    cross.lineTo(centre.x(), centre.y() + arm);
    cross.moveTo(centre.x() - arm, centre.y());
    cross.lineTo(centre.x() + arm, centre.y());
    rimmedLine(p, cross, 1.2);
}

void drawPointingHand(QPainter& p, QPointF fingertip) {
    const auto parts = shapes::pointingHand();
    p.translate(fingertip);
    for (const QPainterPath& part : parts) {
        // Colours are reversed for the hand, and every black rim goes down before any white fill,
        // so the overlaps between parts show no inner outline.
        p.strokePath(part, QPen(Qt::black, 2 * edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    for (const QPainterPath& part : parts) p.fillPath(part, Qt::white);
}

}  // namespace

QSizeF StandardCursors::size(StandardCursor cursor) { return geometry(cursor).size; }

QPointF StandardCursors::hotSpot(StandardCursor cursor) { return geometry(cursor).hotSpot; }

void StandardCursors::draw(QPainter& painter, StandardCursor cursor, const QRectF& target) {
    const Geometry g = geometry(cursor);
    if (target.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    // Separate x and y factors stretch the grid to the target: an arrow drawn into 34 × 48 scales
    // by 2 both ways.
    painter.scale(target.width() / g.size.width(), target.height() / g.size.height());
    switch (cursor) {
    case StandardCursor::arrow:
        drawArrow(painter, g.hotSpot);
        break;
    case StandardCursor::iBeam:
        drawIBeam(painter, g.hotSpot);
        break;
    case StandardCursor::crosshair:
        drawCrosshair(painter, g.hotSpot);
        break;
    case StandardCursor::pointingHand:
        drawPointingHand(painter, g.hotSpot);
        break;
    }
    painter.restore();
}

QImage StandardCursors::image(StandardCursor cursor, double height) {
    // The negated comparison also rejects NaN.
    if (!(height > 0)) return {};
    const QSizeF points = size(cursor);
    const double scale = height / points.height();
    // The width follows the height's scale: the arrow at height 30 scales by 1.25, and 17 × 1.25 =
    // 21.25 rounds up to a 22 × 30 image.
    QImage image(int(std::ceil(points.width() * scale)), int(std::ceil(height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, cursor, QRectF(0, 0, points.width() * scale, height));
    return image;
}

}  // namespace kestrova::platform
