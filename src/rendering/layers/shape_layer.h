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

    bool hasOwnDrawing() const override;
    QRectF drawingExtent() const override;
    void drawOwnContent(QPainter& painter, const QPainterPath* clip) const override;
};

}  // namespace kestrova
