/*
 * Paints one vector pictogram per Symbol with QPainter. The picture is fitted to the largest
 * square centred in the given box, and every coordinate is given on a 12 by 12 grid scaled to that
 * square. The pen width grows with the square but never drops below 1.2 pixels. Painter state is
 * saved on entry and restored on exit, so the caller's pen, brush and hints are left as they were.
 */
#include "recorder_ui/control_bar_symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

// Draws a diagonal from the square's top-left corner to its bottom-right corner. The ends are
// inset by 1 pixel, not by a grid unit, so the inset does not change with size.
void slash(QPainter& p, const QRectF& b) { p.drawLine(b.topLeft() + QPointF(1, 1), b.bottomRight() - QPointF(1, 1)); }

}  // namespace

void drawSymbol(QPainter& p, Symbol symbol, const QRectF& box, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Example: a 30 by 20 box gives s = 20, a 20 by 20 square centred at the box's centre, and u =
    // 20/12 ≈ 1.67. The pen is then max(1.2, 20/9 ≈ 2.22) = 2.22 wide. A 9-pixel box hits the 1.2
    // floor.
    const double s = std::min(box.width(), box.height());
    const QRectF b(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    QPen pen(color, std::max(1.2, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double u = s / 12;  // one twelfth of the box
    // Converts grid coordinates to pixels. For example, at(6, 6) is the square's centre for any
    // size.
    auto at = [&](double x, double y) { return QPointF(b.left() + x * u, b.top() + y * u); };
    switch (symbol) {
    case Symbol::recordSource: {
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        // A dashed outline from grid point (0.5, 2) to (10, 10). The solid dot below, of radius
        // 2u, sits over its bottom-right corner.
        p.drawRect(QRectF(at(0.5, 2), at(10, 10)));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(at(10, 9.5), 2 * u, 2 * u);
        break;
    }
    case Symbol::speakerOn:
    case Symbol::speakerOff: {
        QPainterPath body;
        body.moveTo(at(1, 4.5));
        body.lineTo(at(3.5, 4.5));
        body.lineTo(at(6.5, 2));
        body.lineTo(at(6.5, 10));
        body.lineTo(at(3.5, 7.5));
        body.lineTo(at(1, 7.5));
        body.closeSubpath();
        p.setBrush(color);
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        if (symbol == Symbol::speakerOn) {
            // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock.
            // Starting at -60° and sweeping 120° gives two nested arcs that open to the right of
            // the speaker body.
            p.drawArc(QRectF(at(5, 3.5), at(9, 8.5)), -60 * 16, 120 * 16);
            p.drawArc(QRectF(at(5, 1.5), at(11.5, 10.5)), -60 * 16, 120 * 16);
        } else {
            p.drawLine(at(8, 4), at(11, 8));
            p.drawLine(at(11, 4), at(8, 8));
        }
        break;
    }
    case Symbol::micOn:
    case Symbol::micOff:
        p.setBrush(color);
        p.drawRoundedRect(QRectF(at(4.5, 1), at(7.5, 7.5)), 1.5 * u, 1.5 * u);
        p.setBrush(Qt::NoBrush);
        // Starting at 180° (nine o'clock) and sweeping 180° counter-clockwise runs through six
        // o'clock. This traces the lower half-circle cupped under the microphone capsule.
        p.drawArc(QRectF(at(3, 3), at(9, 9)), 180 * 16, 180 * 16);
        p.drawLine(at(6, 9), at(6, 11));
        if (symbol == Symbol::micOff) slash(p, b);
        break;
    case Symbol::videoOn:
    case Symbol::videoOff: {
        p.setBrush(color);
        p.drawRoundedRect(QRectF(at(1, 3.5), at(8, 8.5)), u, u);
        QPainterPath lens;
        lens.moveTo(at(8, 5.5));
        lens.lineTo(at(11, 3.5));
        lens.lineTo(at(11, 8.5));
        lens.lineTo(at(8, 6.5));
        lens.closeSubpath();
        p.drawPath(lens);
        if (symbol == Symbol::videoOff) slash(p, b);
        break;
    }
    case Symbol::ellipsis:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Three filled dots of radius 1.1u on grid row 6, at x = 2.5, 6 and 9.5, spaced 3.5 units
        // apart.
        for (double x : {2.5, 6.0, 9.5}) p.drawEllipse(at(x, 6), 1.1 * u, 1.1 * u);
        break;
    case Symbol::pause:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(at(2.5, 1.5), at(5, 10.5)), 0.5 * u, 0.5 * u);
        p.drawRoundedRect(QRectF(at(7, 1.5), at(9.5, 10.5)), 0.5 * u, 0.5 * u);
        break;
    case Symbol::play: {
        QPainterPath tri;
        tri.moveTo(at(3, 1.5));
        tri.lineTo(at(10.5, 6));
        tri.lineTo(at(3, 10.5));
        tri.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(tri);
        break;
    }
    case Symbol::stop:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(at(2, 2), at(10, 10)), u, u);
        break;
    case Symbol::eyeSlash: {
        QPainterPath eye;
        eye.moveTo(at(0.5, 6));
        eye.quadTo(at(6, 0), at(11.5, 6));
        eye.quadTo(at(6, 12), at(0.5, 6));
        p.drawPath(eye);
        p.drawEllipse(at(6, 6), 1.6 * u, 1.6 * u);
        slash(p, b);
        break;
    }
    case Symbol::xmark:
        p.drawLine(at(2, 2), at(10, 10));
        p.drawLine(at(10, 2), at(2, 10));
        break;
    case Symbol::checkmark:
        p.drawPolyline(QPolygonF{at(1.5, 6.5), at(4.5, 9.5), at(10.5, 2.5)});
        break;
    case Symbol::checkmarkCircle:
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        // The disc is filled in the requested color and inset half a unit on every side.
        p.drawEllipse(b.adjusted(u / 2, u / 2, -u / 2, -u / 2));
        // The check mark inside is stroked in a fixed blue at the same pen width, not in the
        // requested color.
        p.setPen(QPen(QColor(0, 122, 255), pen.widthF(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{at(3.5, 6.2), at(5.3, 8), at(8.7, 4)});
        break;
    case Symbol::display:
        p.drawRoundedRect(QRectF(at(1, 1.5), at(11, 8.5)), u, u);
        p.drawLine(at(6, 8.5), at(6, 10.5));
        p.drawLine(at(3.5, 10.5), at(8.5, 10.5));
        break;
    case Symbol::window:
        p.drawRoundedRect(QRectF(at(1, 2), at(11, 10)), u, u);
        p.drawLine(at(1, 4.5), at(11, 4.5));
        break;
    case Symbol::app:
        p.setBrush(color);
        p.drawRoundedRect(QRectF(at(1.5, 1.5), at(10.5, 10.5)), 2.5 * u, 2.5 * u);
        break;
    case Symbol::iphone:
        p.drawRoundedRect(QRectF(at(3.5, 0.5), at(8.5, 11.5)), 1.5 * u, 1.5 * u);
        p.drawLine(at(5.3, 1.8), at(6.7, 1.8));
        break;
    case Symbol::ipad:
        p.drawRoundedRect(QRectF(at(2, 0.5), at(10, 11.5)), u, u);
        // With the round-cap pen, this single point is drawn as a dot as wide as the pen.
        p.drawPoint(at(6, 10.3));
        break;
    }
    p.restore();
}

}  // namespace kestrova
