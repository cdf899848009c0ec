#pragma once

#include <QPointF>

class QPainter;

namespace kestrova {

// The white pointing hand with a black outline and a soft drop shadow, drawn
// about a centre point.
struct PresentationHandCursorView {
    double targetHeight = 0;     // the hand's size h: it fills an h x h square
    bool alignToHotSpot = false; // put the fingertip, not the centre, on the point
    QPointF hotSpot;             // the fingertip as fractions of the square
    double outlineScale = 1;     // size of the black outline copy relative to h

    void paint(QPainter& painter, QPointF centre) const;
};

}  // namespace kestrova
