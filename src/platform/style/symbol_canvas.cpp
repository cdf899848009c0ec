/*
 * Turns each primitive into a white stroke or fill on a painter that already maps the 24-unit grid
 * onto the mask, using lineWidth_ unless a positive width is passed. Erasing swaps the composition
 * mode to Clear; transforms save painter state together with a compensated line width, which
 * popTransform restores.
 */
#include "platform/style/symbol_canvas.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace kestrova::platform {

SymbolCanvas::SymbolCanvas(QPainter& painter, double lineWidth) : painter_(painter), lineWidth_(lineWidth) {
    // The hint is set on the caller's painter and stays set after the canvas is gone.
    painter_.setRenderHint(QPainter::Antialiasing);
}

void SymbolCanvas::stroke(const QPainterPath& path, double width) {
    painter_.strokePath(path, QPen(Qt::white, widthOr(width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void SymbolCanvas::line(QPointF from, QPointF to, double width) {
    QPainterPath path(from);
    path.lineTo(to);
    stroke(path, width);
}

void SymbolCanvas::polyline(std::initializer_list<QPointF> points, double width) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    stroke(path, width);
}

void SymbolCanvas::dashed(const QPainterPath& path, double dash, double gap, double width) {
    const double w = widthOr(width);
    // Flat caps here keep each dash at exactly its given length.
    QPen pen(Qt::white, w, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
    // QPen dash lengths are multiples of the pen width: dash 2 and gap 2.5 at width 1.9 become
    // about 1.05 and 1.32.
    pen.setDashPattern({dash / w, gap / w});  // in line widths
    painter_.strokePath(path, pen);
}

void SymbolCanvas::fill(const QPainterPath& path) { painter_.fillPath(path, Qt::white); }

void SymbolCanvas::polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    fill(path);
    // Stroking the filled outline at the line width adds half of it outside the polygon, which is
    // what rounds the corners.
    stroke(path);
}

void SymbolCanvas::rect(const QRectF& rect, double radius, bool filled) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    filled ? fill(path) : stroke(path);
}

void SymbolCanvas::circle(QPointF centre, double radius, bool filled) {
    ellipse(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), filled);
}

void SymbolCanvas::ellipse(const QRectF& bounds, bool filled) {
    QPainterPath path;
    path.addEllipse(bounds);
    filled ? fill(path) : stroke(path);
}

void SymbolCanvas::arc(QPointF centre, double radius, double startDegrees, double spanDegrees, double width) {
    const QRectF bounds(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Starting the path at the arc's first point keeps a line from the current position out of the
    // stroke.
    path.arcMoveTo(bounds, startDegrees);
    path.arcTo(bounds, startDegrees, spanDegrees);
    stroke(path, width);
}

void SymbolCanvas::arrow(QPointF from, QPointF to, double head, double width) {
    line(from, to, width);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    // Each side of the head runs back from `to` at 45° to one side of the shaft.
    const double spread = M_PI / 4;
    const QPointF left(to.x() - head * std::cos(angle - spread), to.y() - head * std::sin(angle - spread));
    const QPointF right(to.x() - head * std::cos(angle + spread), to.y() - head * std::sin(angle + spread));
    polyline({left, to, right}, width);
}

void SymbolCanvas::slash() {
    const QPointF from(3, 3), to(21, 21);
    // The erased band is the slash shifted 0.7 gap down and to the left and widened by gap; at
    // line width 1.9 the gap is 2.375, a shift of about 1.66 each way and an erase width of 4.275.
    // The slash itself is drawn after.
    const double gap = lineWidth_ * 1.25;
    erase([&] { line(from + QPointF(-gap, gap) * 0.7, to + QPointF(-gap, gap) * 0.7, lineWidth_ + gap); });
    line(from, to);
}

void SymbolCanvas::setErasing(bool erasing) {
    painter_.setCompositionMode(erasing ? QPainter::CompositionMode_Clear : QPainter::CompositionMode_SourceOver);
}

double SymbolCanvas::pushTransform(QPointF centre, double factor, double degrees, QPointF offset) {
    painter_.save();
    painter_.translate(centre + offset);
    painter_.rotate(degrees);
    painter_.scale(factor, factor);
    painter_.translate(-centre);
    const double saved = lineWidth_;
    // Dividing by factor cancels the scale on strokes: at 0.55 a 1.9 line becomes about 3.45 grid
    // units, which draws as 1.9.
    lineWidth_ /= factor;
    return saved;
}

void SymbolCanvas::pushMirror() {
    painter_.save();
    painter_.translate(grid, 0);
    // Translating by the grid width before flipping maps x to 24 − x, a mirror about x = 12.
    painter_.scale(-1, 1);
}

void SymbolCanvas::popTransform(double savedLineWidth) {
    lineWidth_ = savedLineWidth;
    painter_.restore();
}

}  // namespace kestrova::platform
