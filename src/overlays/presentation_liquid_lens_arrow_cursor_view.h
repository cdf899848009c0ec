#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace kestrova {

// The glass arrow inside the liquid lens: the standard arrow pointer's shape
// filled with tinted gradients and gloss, with soft edges and a drop shadow,
// drawn about a centre point and lifted by 0.06 of its height.
struct PresentationLiquidLensArrowCursorView {
    double targetHeight = 0;      // the arrow's height h
    bool alignToHotSpot = false;  // put the pointer's tip, not the centre, on the point
    QColor shadowColor;
    QColor bodyTop;
    QColor bodyMid;
    QColor bodyBottom;

    // The arrow with the lens's own colours.
    static PresentationLiquidLensArrowCursorView lensArrow(double targetHeight, bool alignToHotSpot);

    void paint(QPainter& painter, QPointF centre) const;

private:
    void paintAboutOrigin(QPainter& painter) const;
};

}  // namespace kestrova
