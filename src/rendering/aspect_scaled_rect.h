#pragma once

#include <QRectF>
#include <QSizeF>

namespace kestrova {

// The size `source` takes scaled into `box` with its aspect ratio kept, as a
// rectangle at the origin: fitted inside the box, or filling it (one side
// matching, the other overflowing) when `fill` is set. When any side of either
// size is 0 or less the box itself comes back. A box lower than 1 counts its
// aspect as its width alone.
QRectF aspectScaledRect(QSizeF source, QSizeF box, bool fill);

// The same rectangle centred on `box` (an image drawn aspect-fit or
// aspect-fill into a frame).
QRectF centredAspectRect(QSizeF source, const QRectF& box, bool fill);

}  // namespace kestrova
