#pragma once

#include "records/video_crop_region.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace kestrova {

// The part of a crop that a drag acts on.
enum class DragHandle { move, top, right, bottom, left, topLeft, topRight, bottomLeft, bottomRight };

// The pointer shapes of the crop control.
enum class CropCursor { arrow, closedHand, openHand, crosshair, resizeUpDown, resizeLeftRight };

// The geometry of the crop control, in points. Pure functions.
namespace crop_geometry {

inline constexpr double minSize = 0.1;
inline constexpr double handleSize = 18;
inline constexpr double edgeHitSize = 22;
// The margin the frame keeps inside the control on every side.
inline constexpr double frameMargin = 18;

// The video's frame fitted into a control of `controlSize` with the margin
// kept, centred; a video size not known yet (0 x 0) gives a square.
QRectF frameRect(QSizeF controlSize, QSizeF videoSize);
// The crop, normalised, in the frame's own points (origin at its top left).
QRectF cropRect(const VideoCropRegion& crop, QSizeF frame);
// The handle whose zone holds `point` (frame points): the corners' 30-point
// squares first, then the 22-point edge bands inside the crop (shifted back
// into the frame), then the crop itself for moving; none elsewhere.
std::optional<DragHandle> handleAt(QPointF point, const QRectF& crop, QSizeF frame);
// A crop drawn from `start` to `current` (frame points): none until its
// larger side reaches 3 points; a side under 0.1 grows to 0.1.
std::optional<VideoCropRegion> newRegion(QPointF start, QPointF current, QSizeF frame);
// `initial` with the handle's edges moved by (dx, dy), fractions of the
// frame: moving keeps the size and stops at the frame's sides; an edge stops
// at the frame's side or 0.1 short of the opposite edge.
VideoCropRegion adjustedRegion(DragHandle handle, const VideoCropRegion& initial, double dx, double dy);
CropCursor cursorFor(DragHandle handle);

}  // namespace crop_geometry

// One drag over the crop control. Every change is computed from the crop as
// it was at the press and the whole translation since, so the pointer back
// at (or within 1.5 points of) the press point gives that crop back. A press outside every zone makes
// the whole drag do nothing; under 1.5 points only the pointer changes; on
// a full-frame crop a drag inside draws a new rectangle.
class CropDrag {
public:
    struct Change {
        CropCursor cursor = CropCursor::arrow;
        std::optional<VideoCropRegion> write;  // the region to store, if any
    };

    // A change of the drag that started at `start` and is at `current` now,
    // over a frame of `frame` points showing `storedCrop`.
    Change changed(QPointF start, QPointF current, QSizeF frame, const VideoCropRegion& storedCrop);
    // The drag ended: the arrow.
    CropCursor ended();

    const std::optional<DragHandle>& dragging() const { return dragging_; }

    static constexpr double minimumTranslation = 1.5;

private:
    std::optional<DragHandle> dragging_;
    bool hasWritten_ = false;
    VideoCropRegion initialCrop_;
};

}  // namespace kestrova
