#pragma once

#include "rendering/layers/layer.h"

#include <QFont>
#include <QString>

namespace kestrova {

// A layer that draws a string upright from the top of its bounds, in the
// font's family and weight at `fontSize` pixels of the target (the rule of
// deviceFont). Lines break only at newlines unless `wrapped`; text beyond the
// bounds is not clipped unless the layer masks to its bounds.
class TextLayer : public Layer {
public:
    QString string;
    QFont font;
    double fontSize = 36;
    QColor foregroundColor{Qt::white};
    Qt::Alignment alignment = Qt::AlignLeft;  // horizontal: left, centre or right
    bool wrapped = false;

    // The size the string takes in the font at fontSize, its lines broken
    // only at newlines.
    QSizeF textSize() const;

    bool hasOwnDrawing() const override { return !string.isEmpty() && foregroundColor.alpha() > 0; }
    void drawOwnContent(QPainter& painter, const QPainterPath* clip) const override;
};

}  // namespace kestrova
