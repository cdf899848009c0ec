#pragma once

#include <QPointF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace kestrova {

// Paints the content a lens magnifies, in its own coordinates (origin at its
// top-left corner, laid out at the magnifier's frame size).
using LensSourceContent = std::function<void(QPainter&)>;

// The liquid lens showing the content under the pointer enlarged: the copy
// scaled about the focus point, the glass chrome over it and the glass arrow,
// whose tip sits just above the lens centre; all cut to the lens circle.
struct LiquidLensMagnifierView {
    LensSourceContent sourceContent;
    QSizeF frameSize;    // the content's size
    QPointF focusPoint;  // the content point drawn at the lens centre
    double diameter = 0;
    double magnification = 1;

    void paint(QPainter& painter, QPointF centre) const;
};

}  // namespace kestrova
