#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kestrova {

// The head of the playhead: a triangle filling `rect` with its base along
// the top edge and its apex at the bottom centre, pointing down onto the
// time axis.
struct PlayheadTriangle {
    static QPainterPath path(const QRectF& rect);
};

}  // namespace kestrova
