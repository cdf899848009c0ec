/*
 * Strokes the editing outlines of boxes with antialiasing. The painter's state is saved and
 * restored around each stroke, so the caller's pen, brush and hints are kept. The resizable and
 * focus-box outlines go through strokeInside, which strokes the path
 * continuousRoundedRectInsideBorderPath builds from the rect, radius and pen width. The
 * privacy-mask selection draws the mask's own corners first and the resizable outline over them.
 */
#include "editor/window/canvas_box_outlines.h"

#include "overlays/continuous_rounded_rect.h"
#include "project/named_colors.h"

#include <QPainter>
#include <QPen>

namespace kestrova {

namespace {

constexpr double kBoxOutlineRadius = 4;
constexpr double kBoxOutlineWidth = 2;
constexpr double kMaskOutlineWidth = 2;
constexpr double kDrawBoxOutlineWidth = 1;
constexpr double kDrawBoxOutlineDash = 4;
constexpr double kDrawBoxOutlineOutset = 4;

void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QPen& pen) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(continuousRoundedRectInsideBorderPath(rect, radius, pen.widthF()), pen);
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
    // The brush is cleared so the mask's rounded path is only outlined, not filled.
    painter.drawPath(continuousRoundedRectPath(box, maskCornerRadius));
    painter.restore();
    paintResizableBoxOutline(painter, box);
}

void paintDrawBoxSelection(QPainter& painter, const QRectF& box) {
    QColor white = named_colors::white();
    white.setAlphaF(0.5f);
    QPen pen(white, kDrawBoxOutlineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt reads dash lengths in pen widths: 4 / 1 gives 4 points on and 4 off, and a wider pen
    // would keep the same point lengths.
    pen.setDashPattern({kDrawBoxOutlineDash / kDrawBoxOutlineWidth, kDrawBoxOutlineDash / kDrawBoxOutlineWidth});
    const double out = kDrawBoxOutlineOutset;
    // The rect is grown by 4 on each side, so the line lies around the box, not on it.
    strokeInside(painter, box.adjusted(-out, -out, out, out), kBoxOutlineRadius, pen);
}

}  // namespace kestrova
