#pragma once

#include "editor/timeline/trim_handle_selection.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace kestrova {

namespace platform {
class SystemColors;
}

// Stripes of one colour over a background colour, turned by `angle` degrees
// about the centre of the area they fill (0: vertical stripes; positive turns
// clockwise on screen, so at 45 they run from the upper right to the lower
// left). Stripe k begins at x = left - 2d + k x step before the turn, d being
// the area's diagonal and step `stripeWidth` + `stripeSpacing` (at least 1).
// Drawn with a tiled brush whose tile is made once per look. Main thread.
struct DiagonalStripePattern {
    QColor stripeColor;
    QColor backgroundColor;
    double stripeWidth = 8;
    double stripeSpacing = 7;
    double angle = 45;

    void paint(QPainter& painter, const QRectF& area) const;
};

// The stripes of a trimmed-out area `width` wide in `row`: they hug the
// row's left end for the head and its right end for the tail. Nothing for a
// width of 0.
void paintTrimmedAreaStripes(QPainter& painter, const QRectF& row, double width, TrimHandleSelection end,
                             const platform::SystemColors& colors);

}  // namespace kestrova
