#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <initializer_list>

class QPainter;

namespace kestrova::platform {

// What a symbol draws on: a 24 × 24 grid (x right, y down) over an offscreen
// mask. Marks are opaque; while erasing they clear instead, so a symbol can
// cut a gap beside a slash or knock a glyph out of a filled disc. The finished
// mask is tinted with the caller's colour. Strokes have round caps and joins
// and, unless a width is given, the symbol's line width.
class SymbolCanvas {
public:
    static constexpr double grid = 24;

    // `painter` already maps the grid onto the mask; `lineWidth` is in grid units.
    SymbolCanvas(QPainter& painter, double lineWidth);

    double lineWidth() const { return lineWidth_; }

    void stroke(const QPainterPath& path, double width = 0);
    void line(QPointF from, QPointF to, double width = 0);
    void polyline(std::initializer_list<QPointF> points, double width = 0);
    // A stroke of dashes `dash` long with `gap` between them, in grid units.
    void dashed(const QPainterPath& path, double dash, double gap, double width = 0);
    void fill(const QPainterPath& path);
    // A filled polygon whose corners are rounded by half the line width.
    void polygon(std::initializer_list<QPointF> points);
    void rect(const QRectF& rect, double radius, bool filled);
    void circle(QPointF centre, double radius, bool filled);
    void ellipse(const QRectF& bounds, bool filled);
    // Degrees counter-clockwise on screen from three o'clock.
    void arc(QPointF centre, double radius, double startDegrees, double spanDegrees, double width = 0);
    // A straight arrow whose head, `head` long on each side, sits at `to`.
    void arrow(QPointF from, QPointF to, double head, double width = 0);

    // Runs `draw` with marks clearing the mask instead of painting it.
    template <class Draw>
    void erase(Draw draw) {
        setErasing(true);
        draw();
        setErasing(false);
    }
    // Runs `draw` with the grid scaled by `factor` about `centre` (then moved
    // by `offset`) and rotated by `degrees` clockwise; line widths keep their
    // look, so a glyph drawn small inside a circle is not drawn thinner.
    template <class Draw>
    void transformed(QPointF centre, double factor, double degrees, QPointF offset, Draw draw) {
        const double saved = pushTransform(centre, factor, degrees, offset);
        draw();
        popTransform(saved);
    }
    template <class Draw>
    void scaled(QPointF centre, double factor, Draw draw) {
        transformed(centre, factor, 0, {}, draw);
    }
    // Runs `draw` mirrored left to right about the grid's centre line.
    template <class Draw>
    void mirrored(Draw draw) {
        pushMirror();
        draw();
        popTransform(lineWidth_);
    }

    // A slash from top left to bottom right over everything drawn so far,
    // with a gap erased along its lower side.
    void slash();

private:
    void setErasing(bool erasing);
    double pushTransform(QPointF centre, double factor, double degrees, QPointF offset);
    void pushMirror();
    void popTransform(double savedLineWidth);
    double widthOr(double width) const { return width > 0 ? width : lineWidth_; }

    QPainter& painter_;
    double lineWidth_;
};

}  // namespace kestrova::platform
