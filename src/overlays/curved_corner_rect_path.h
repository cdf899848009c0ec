#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kestrova {

// The bent bar of the snapping magnet glyph in `rect` (y down): an open arch,
// two uprights from 78 % down to 42 % of the height at 29 % and 71 % of the
// width, joined over the top by one cubic curve whose control points stand
// over the uprights at 17 % of the height. Not closed: it is stroked.
QPainterPath curvedCornerRectPath(const QRectF& rect);

}  // namespace kestrova
