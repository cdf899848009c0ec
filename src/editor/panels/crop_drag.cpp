/*
 * Turns pointer positions over the crop control into crop regions. The crop_geometry functions map
 * between crop fractions and frame points, find the handle under a point, and compute a resized,
 * moved or newly drawn region. Those regions keep sides of at least minSize and stay inside the
 * frame. CropDrag joins these functions for one press-to-release gesture: it fixes the handle and
 * the starting crop at its first change and clears them in ended().
 */
#include "editor/panels/crop_drag.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace crop_geometry {

namespace {

// A corner's zone reaches this far beyond the handle on every side.
constexpr double kCornerReach = 6;
// 18 + 2 × 6 = 30 points per side.
constexpr double kCornerZone = handleSize + 2 * kCornerReach;
// The least size of a drawn rectangle.
constexpr double kNewRegionThreshold = 3;

// A half-open test: points on the right or bottom edge fall outside, unlike QRectF::contains,
// which counts edges in.
bool contains(const QRectF& zone, QPointF p) {
    return p.x() >= zone.left() && p.y() >= zone.top() && p.x() < zone.right() && p.y() < zone.bottom();
}

}  // namespace

QRectF frameRect(QSizeF controlSize, QSizeF videoSize) {
    // Each size is floored at 1. A 0×0 video gives aspect 1, and a control smaller than the
    // margins still gets a 1-point area.
    const double aspect = std::max(videoSize.width(), 1.0) / std::max(videoSize.height(), 1.0);
    const double aw = std::max(controlSize.width() - 2 * frameMargin, 1.0);
    const double ah = std::max(controlSize.height() - 2 * frameMargin, 1.0);
    // Example: a 436×336 control leaves a 400×300 area. A 16:9 video needs 400 / 1.778 = 225 ≤
    // 300, so it is width-bound at 400×225 and placed at (18, 55.5).
    const QSizeF size = ah < aw / aspect ? QSizeF(ah * aspect, ah) : QSizeF(aw, aw / aspect);
    return {(controlSize.width() - size.width()) / 2, (controlSize.height() - size.height()) / 2, size.width(),
            size.height()};
}

QRectF cropRect(const VideoCropRegion& crop, QSizeF frame) {
    const VideoCropRegion r = normalizedCrop(crop, minSize);
    return {r.x * frame.width(), r.y * frame.height(), r.width * frame.width(), r.height * frame.height()};
}

std::optional<DragHandle> handleAt(QPointF p, const QRectF& r, QSizeF frame) {
    // inner is 24. The right and bottom corner zones therefore reach 24 points into the crop and 6
    // points beyond it.
    const double inner = handleSize + kCornerReach;
    const double bandTop = std::max(frame.height() - edgeHitSize, 0.0);
    const double bandLeft = std::max(frame.width() - edgeHitSize, 0.0);
    // Clamping keeps each 22-point band within the frame. For example, in a 200-point-high frame a
    // top edge at 190 gets its band at 178 to 200.
    const auto shiftedY = [&](double y) { return std::min(std::max(y, 0.0), bandTop); };
    const auto shiftedX = [&](double x) { return std::min(std::max(x, 0.0), bandLeft); };
    const std::pair<DragHandle, QRectF> zones[] = {
        {DragHandle::topLeft, {r.left() - kCornerReach, r.top() - kCornerReach, kCornerZone, kCornerZone}},
        {DragHandle::topRight, {r.right() - inner, r.top() - kCornerReach, kCornerZone, kCornerZone}},
        {DragHandle::bottomLeft, {r.left() - kCornerReach, r.bottom() - inner, kCornerZone, kCornerZone}},
        {DragHandle::bottomRight, {r.right() - inner, r.bottom() - inner, kCornerZone, kCornerZone}},
        {DragHandle::top, {r.left(), shiftedY(r.top()), r.width(), edgeHitSize}},
        {DragHandle::bottom, {r.left(), shiftedY(r.bottom() - edgeHitSize), r.width(), edgeHitSize}},
        {DragHandle::left, {shiftedX(r.left()), r.top(), edgeHitSize, r.height()}},
        {DragHandle::right, {shiftedX(r.right() - edgeHitSize), r.top(), edgeHitSize, r.height()}},
        {DragHandle::move, r},
    };
    // The first zone that holds the point wins. Because corners come before edges and edges before
    // move, overlapping zones resolve to the most specific handle.
    for (const auto& [handle, zone] : zones) {
        if (contains(zone, p)) return handle;
    }
    return std::nullopt;
}

std::optional<VideoCropRegion> newRegion(QPointF s, QPointF c, QSizeF frame) {
    // A frame of 1 point or less on either side gives no region, which matches CropDrag's own
    // check.
    if (frame.width() <= 1 || frame.height() <= 1) return std::nullopt;
    const double left = std::min(s.x(), c.x());
    const double right = std::max(s.x(), c.x());
    const double top = std::min(s.y(), c.y());
    const double bottom = std::max(s.y(), c.y());
    // Only the larger side counts: a 2×2 drag gives nothing, while 3×1 passes.
    if (std::max(right - left, bottom - top) < kNewRegionThreshold) return std::nullopt;
    const double x = std::clamp(left / frame.width(), 0.0, 1.0);
    const double y = std::clamp(top / frame.height(), 0.0, 1.0);
    const double r = std::clamp(right / frame.width(), 0.0, 1.0);
    const double b = std::clamp(bottom / frame.height(), 0.0, 1.0);
    // For example, in a 400-point-wide frame a drag from x 100 to 120 gives x 0.25 and a width of
    // 0.05. That width is raised to 0.1.
    return normalizedCrop({x, y, std::max(r - x, minSize), std::max(b - y, minSize)}, minSize);
}

VideoCropRegion adjustedRegion(DragHandle handle, const VideoCropRegion& initial, double dx, double dy) {
    const VideoCropRegion c = normalizedCrop(initial, minSize);
    const double left0 = c.x, top0 = c.y, right0 = c.x + c.width, bottom0 = c.y + c.height;
    // L, T, R and B are each edge moved by its delta, stopped at the frame side and at minSize
    // from the opposite edge; each handle takes only the edges it moves. Example: with left0 0.3,
    // right0 0.8 and dx −0.6, R = max(0.2, 0.4) = 0.4.
    const double L = std::min(std::max(left0 + dx, 0.0), right0 - minSize);
    const double T = std::min(std::max(top0 + dy, 0.0), bottom0 - minSize);
    const double R = std::min(std::max(right0 + dx, left0 + minSize), 1.0);
    const double B = std::min(std::max(bottom0 + dy, top0 + minSize), 1.0);
    double left = left0, top = top0, right = right0, bottom = bottom0;
    switch (handle) {
    case DragHandle::move:
        // The origin is clamped so the whole crop stays inside the frame. For example, a crop 0.5
        // wide at x 0.4 dragged by dx 0.3 stops at x 0.5.
        left = std::clamp(left0 + dx, 0.0, 1 - c.width);
        top = std::clamp(top0 + dy, 0.0, 1 - c.height);
        right = left + c.width;
        bottom = top + c.height;
        break;
    case DragHandle::top: top = T; break;
    case DragHandle::right: right = R; break;
    case DragHandle::bottom: bottom = B; break;
    case DragHandle::left: left = L; break;
    case DragHandle::topLeft: left = L, top = T; break;
    case DragHandle::topRight: right = R, top = T; break;
    case DragHandle::bottomLeft: left = L, bottom = B; break;
    case DragHandle::bottomRight: right = R, bottom = B; break;
    }
    return normalizedCrop({left, top, right - left, bottom - top}, minSize);
}

CropCursor cursorFor(DragHandle handle) {
    switch (handle) {
    case DragHandle::topLeft:
    case DragHandle::topRight:
    case DragHandle::bottomLeft:
    case DragHandle::bottomRight: return CropCursor::crosshair;
    case DragHandle::top:
    case DragHandle::bottom: return CropCursor::resizeUpDown;
    case DragHandle::left:
    case DragHandle::right: return CropCursor::resizeLeftRight;
    case DragHandle::move: return CropCursor::closedHand;
    }
    // Reached only for values outside the enum.
    return CropCursor::arrow;
}

}  // namespace crop_geometry

CropDrag::Change CropDrag::changed(QPointF start, QPointF current, QSizeF frame, const VideoCropRegion& storedCrop) {
    using namespace crop_geometry;
    if (!dragging_) {
        // Asked again at every change while nothing is dragged, always for
        // the press point: a drag begun outside every zone stays idle.
        initialCrop_ = normalizedCrop(storedCrop, minSize);
        // handleAt works on the normalised press-time crop in frame points. If no zone holds the
        // press, dragging_ stays empty and hasWritten_ stays false.
        dragging_ = handleAt(start, cropRect(initialCrop_, frame), frame);
        hasWritten_ = false;
    }
    // With no handle, or a degenerate frame, the arrow shows and nothing is written.
    if (frame.width() <= 1 || frame.height() <= 1 || !dragging_) return {CropCursor::arrow, std::nullopt};
    // Back near the press point after a change, the crop returns to where it
    // was at the press.
    const std::optional<VideoCropRegion> undone = hasWritten_ ? std::optional(initialCrop_) : std::nullopt;
    const QPointF t = current - start;
    // Under 1.5 points the handle's cursor shows, and the press-time crop is written back only if
    // this drag wrote something before. For example, a translation of (1, 1) has length 1.41.
    if (std::hypot(t.x(), t.y()) < minimumTranslation) return {cursorFor(*dragging_), undone};
    Change change;
    if (*dragging_ == DragHandle::move && isFullFrame(initialCrop_)) {
        const std::optional<VideoCropRegion> drawn = newRegion(start, current, frame);
        // Until the drawn rectangle reaches 3 points, the open hand shows and any earlier write is
        // undone.
        change = drawn ? Change{CropCursor::crosshair, drawn} : Change{CropCursor::openHand, undone};
    } else {
        change = {cursorFor(*dragging_),
                  adjustedRegion(*dragging_, initialCrop_, t.x() / frame.width(), t.y() / frame.height())};
    }
    // Once set, the flag stays true, so a return near the press point restores the initial crop.
    hasWritten_ = hasWritten_ || change.write.has_value();
    return change;
}

CropCursor CropDrag::ended() {
    // Clearing the handle makes the next changed() call pick a handle and a press-time crop anew.
    dragging_.reset();
    hasWritten_ = false;
    return CropCursor::arrow;
}

}  // namespace kestrova
