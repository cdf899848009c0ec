/*
 * Supplies a shape layer's own drawing: whether it draws anything, how far its stroke can reach,
 * and the fill followed by the stroke inside an optional clip.
 */
#include "rendering/layers/shape_layer.h"

#include "rendering/layers/trimmed_path.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {
bool paints(const QColor& color) { return color.isValid() && color.alpha() > 0; }
}  // namespace

bool ShapeLayer::hasOwnDrawing() const {
    // A fill counts for any visible colour; a stroke counts only with a positive width and a
    // non-empty span.
    return !path.isEmpty() && (paints(fillColor) || (paints(strokeColor) && lineWidth > 0 && strokeEnd > strokeStart));
}

QRectF ShapeLayer::drawingExtent() const {
    // A miter may reach miterLimit half-widths beyond the outline.
    const double reach = paints(strokeColor) ? lineWidth / 2 * std::max(miterLimit, 1.0) : 0;
    return path.boundingRect().adjusted(-reach, -reach, reach, reach) | bounds();
}

void ShapeLayer::drawOwnContent(QPainter& painter, const QPainterPath* clip) const {
    painter.save();
    if (clip) painter.setClipPath(*clip, Qt::IntersectClip);
    if (paints(fillColor)) painter.fillPath(path, fillColor);
    if (paints(strokeColor) && lineWidth > 0) {
        QPen pen(strokeColor, lineWidth, Qt::SolidLine, lineCap, lineJoin);
        pen.setMiterLimit(miterLimit);
        const bool whole = strokeStart <= 0 && strokeEnd >= 1;
        painter.strokePath(whole ? path : trimmedPath(path, strokeStart, strokeEnd), pen);
    }
    painter.restore();
}

}  // namespace kestrova
