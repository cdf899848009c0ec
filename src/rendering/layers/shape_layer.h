#pragma once

#include "rendering/layers/layer.h"

namespace kestrova {

// A layer that fills and strokes a path. The path is in the layer's own space
// (y up) and may reach beyond its bounds; its fill rule decides what is inside
// (Qt::OddEvenFill cuts holes, such as a ring or a dimmed frame with a clear
// circle).
class ShapeLayer : public Layer {
public:
    QPainterPath path;
    QColor fillColor;    // invalid: no fill
    QColor strokeColor;  // invalid: no stroke
    double lineWidth = 1;
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
    double miterLimit = 10;
    // The part of the outline that is stroked, as fractions of its length
    // from its start (all of it from 0 to 1); the fill is never trimmed.
    double strokeStart = 0;
    double strokeEnd = 1;

    bool hasOwnDrawing() const override;
    QRectF drawingExtent() const override;
    void drawOwnContent(QPainter& painter, const QPainterPath* clip) const override;
};

}  // namespace kestrova
