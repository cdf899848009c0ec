#pragma once

#include "rendering/exact/export_frame_state.h"
#include "rendering/export_settings.h"

#include <QColor>
#include <QImage>

namespace kestrova::testing {

// A picture whose pixels tell where they come from: red grows with x from 0
// at the left edge to 255 at the right, green likewise with y; blue is 64.
QImage coordinatePicture(QSize size);

// One colour all over, without alpha, as the video frames arrive.
QImage solidPicture(QSize size, QColor color);

// The frame of `video` (its own size as the source size) on an output of
// `output` with `settings`; no zoom.
ExportFrameState exportFrame(QImage video, QSizeF output, ExportSettings settings);

// A new annotation of `type` shown from `start` to `end` (seconds).
Annotation timedAnnotation(AnnotationType type, double start, double end);

// Where a pixel of a coordinatePicture of `size` came from, in its pixels.
QPointF sourcePointOf(QRgb pixel, QSize size);

}  // namespace kestrova::testing
