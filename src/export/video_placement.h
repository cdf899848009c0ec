#pragma once

#include <QRectF>
#include <QSizeF>

namespace kestrova {

struct ExportSettings;

// Where the video lies in an output frame, in output pixels from the top-left
// corner, y down.
struct VideoPlacement {
    QRectF videoRect;    // the visible part of the video (the crop window; the device's screen)
    QRectF contentRect;  // where the whole, uncropped source frame lies at the same scale
};

// The video of a `sourceSize` source in an `outputSize` frame: the whole frame
// when the source resolution is kept; otherwise the crop window scaled to fit
// the padded box (or so that the whole device bezel fits it), centred.
VideoPlacement videoPlacement(const ExportSettings& settings, QSizeF outputSize, QSizeF sourceSize);

}  // namespace kestrova
