#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace kestrova {

// The liquid-lens pointer without a magnified picture: the glass lens, 1.26
// times the cursor height across, with the glass arrow inside, drawn about a
// centre point.
struct PresentationLiquidLensCursorView {
    double targetHeight = 0;     // the nominal cursor height h
    bool alignToHotSpot = false;
    double aspectRatio = 1;      // width / height of the hot spot's box
    QPointF hotSpot;             // fractions of that box, not of the lens
    QColor shadowColor;

    static constexpr double lensDiameterPerHeight = 1.26;

    double lensDiameter() const { return lensDiameterPerHeight * targetHeight; }
    double arrowHeight() const { return 0.46 * lensDiameter(); }

    void paint(QPainter& painter, QPointF centre) const;
};

}  // namespace kestrova
