#pragma once

#include <QSizeF>

namespace kestrova {

struct ExportSettings;

// A zoom at or below this counts as no zoom.
constexpr double kNoZoomLimit = 1.001;

// `size` scaled down (never up) to fit within `bounds`, aspect kept, both
// sides rounded up to even; a size or bound that is not positive is only
// rounded.
QSizeF fitSizeWithin(QSizeF size, QSizeF bounds);

// `size` grown on one side to the width / height ratio `aspect` (unless it is
// within 0.0001 of it already), then both sides rounded up to even; returned
// unchanged, unrounded, when a side or the aspect is not positive.
QSizeF expandSizeToAspect(QSizeF size, double aspect);

// The size of every frame of a movie export of a source whose upright pixel
// size is `sourceSize` and whose largest zoom is `maximumZoom`: the source
// size kept, a target resolution fitted, the canvas grown around a padded or
// bezelled video, a canvas aspect applied, the output scale taken. Both sides
// are always even.
QSizeF exportOutputSize(QSizeF sourceSize, double maximumZoom, const ExportSettings& settings);

}  // namespace kestrova
