#include "editor/window/canvas_box_outlines.h"

#include "overlays/continuous_rounded_rect.h"
#include "project/named_colors.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace kestrova {

namespace {

constexpr double kBoxOutlineRadius = 4;
constexpr double kBoxOutlineWidth = 2;
constexpr double kMaskOutlineWidth = 2;
constexpr double kDrawBoxOutlineWidth = 1;
constexpr double kDrawBoxOutlineDash = 4;
constexpr double kDrawBoxOutlineOutset = 4;

// A line of `width` along the inside of a rounded rectangle's border: the
// shape inset by half the width, its corners by as much.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QPen& pen) {
    const double inset = pen.widthF() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    painter.drawPath(continuousRoundedRectPath(rect.adjusted(inset, inset, -inset, -inset), std::max(radius - inset, 0.0)));
    painter.restore();
}

}  // namespace

void paintResizableBoxOutline(QPainter& painter, const QRectF& box) {
    QPen pen(named_colors::yellow(), kBoxOutlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    strokeInside(painter, box, kBoxOutlineRadius, pen);
}

void paintPrivacyMaskSelection(QPainter& painter, const QRectF& box, double maskCornerRadius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(named_colors::yellow(), kMaskOutlineWidth));
    painter.drawPath(continuousRoundedRectPath(box, maskCornerRadius));
    painter.restore();
    paintResizableBoxOutline(painter, box);
}

void paintDrawBoxSelection(QPainter& painter, const QRectF& box) {
    QColor white = named_colors::white();
    white.setAlphaF(0.5f);
    QPen pen(white, kDrawBoxOutlineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({kDrawBoxOutlineDash / kDrawBoxOutlineWidth, kDrawBoxOutlineDash / kDrawBoxOutlineWidth});
    const double out = kDrawBoxOutlineOutset;
    strokeInside(painter, box.adjusted(-out, -out, out, out), kBoxOutlineRadius, pen);
}

}  // namespace kestrova
