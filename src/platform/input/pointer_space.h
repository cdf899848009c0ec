#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

namespace kestrova::platform {

// Kestrova computes pointer positions in two spaces:
//  - the global display space: X root-window coordinates (origin at the top
//    left, y downward), in which windows, displays and raw events are given;
//  - the pointer-location space: the same points with y upward from the
//    bottom edge of the primary display (the primary display's bottom-left
//    corner is y = 0), in which the trackers keep the pointer and the
//    recorded rectangles.
// A PointerSpace is the flip between the two for one display arrangement.
class PointerSpace {
public:
    // `primaryBottom` is the root y coordinate of the primary display's bottom edge.
    PointerSpace() = default;
    explicit PointerSpace(double primaryBottom) : primaryBottom_(primaryBottom) {}

    // The arrangement of the displays now (the primary display's bottom; 0
    // when no display can be read).
    static PointerSpace current();

    double primaryBottom() const { return primaryBottom_; }

    QPointF fromDisplaySpace(QPointF point) const { return {point.x(), primaryBottom_ - point.y()}; }
    QPointF toDisplaySpace(QPointF point) const { return {point.x(), primaryBottom_ - point.y()}; }
    QRectF rectFromDisplaySpace(const QRectF& rect) const {
        return {rect.x(), primaryBottom_ - rect.bottom(), rect.width(), rect.height()};
    }
    QRectF rectToDisplaySpace(const QRectF& rect) const { return rectFromDisplaySpace(rect); }

    // The primary display's frame in the pointer-location space; nothing
    // when no display can be read.
    static std::optional<QRectF> primaryDisplayFrame();

    // The pointer now, in this pointer-location space.
    std::optional<QPointF> pointerLocation() const;

private:
    double primaryBottom_ = 0;
};

}  // namespace kestrova::platform
