#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace kestrova {

// The glossy arrow with a coloured glow, drawn about a centre point. Its two
// body gradients span the whole area the view is given (`offeredSize`, centred
// on the same point): over a full frame the arrow shows their middle, in a
// small icon their whole sweep.
struct PresentationBeaconArrowCursorView {
    double targetHeight = 0;     // the arrow's nominal height h
    bool alignToHotSpot = false; // put the tip, not the centre, on the point
    double aspectRatio = 1;      // width / height of the hot spot's box
    QPointF hotSpot;             // the tip as fractions of that box
    QColor shadowColor;
    QColor glowAccent;
    QColor aquaTint;

    void paint(QPainter& painter, QPointF centre, QSizeF offeredSize) const;
};

}  // namespace kestrova
