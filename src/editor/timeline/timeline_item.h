#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

class QPainter;

namespace kestrova {

namespace platform {
class SystemColors;
}

// What an item paints with: the painter (content coordinates), the colours,
// and the part of the content the viewport shows, beyond which long shapes
// may be cut short.
struct TimelinePaintContext {
    QPainter& painter;
    const platform::SystemColors& colors;
    QRectF visible;

    // A long shape's part that can show: `rect` cut at least 40 pt beyond
    // the visible part to either side, so its rounded ends and shadow stay
    // out of sight. A shape of 500,000 pt then costs no more than the view.
    // The cuts fall on whole steps of 512 pt, so a view scrolling with the
    // playhead draws the same part again and again (its shadow is kept)
    // rather than a new one at every tick.
    QRectF visiblePart(const QRectF& rect) const {
        constexpr double cutMargin = 40;
        constexpr double cutStep = 512;
        QRectF part = rect;
        part.setLeft(std::max(rect.left(), std::floor((visible.left() - cutMargin) / cutStep) * cutStep));
        part.setRight(std::min(rect.right(), std::ceil((visible.right() + cutMargin) / cutStep) * cutStep));
        return part;
    }
};

// A pointer drag, in content coordinates: where it was pressed and where the
// pointer is now.
struct TimelineDrag {
    QPointF start;
    QPointF location;
};

// One thing the timeline content draws and, when it has a hit shape, what it
// does with the pointer. Items are made afresh from the timeline's inputs
// whenever they change; `id` names an item across those rebuilds, so that a
// press keeps its item while the item moves. Items stack by `z` (higher on
// top; equal values in the order they were made) for painting and for
// finding the item under the pointer.
struct TimelineItem {
    QString id;
    double z = 0;
    // What the painting may touch; only items meeting the exposed area paint.
    QRectF bounds;
    std::function<void(const TimelinePaintContext&)> paint;

    // Where the item answers the pointer; empty for items the pointer passes
    // through. The topmost item under the pointer is hovered and shows its
    // tool tip.
    QPainterPath hitShape;
    QString toolTip;
    std::function<void(bool hovered)> onHover;

    // A press on the topmost item that has one of these belongs to that item
    // until release: moving `dragDistance` or more makes it a drag, else it
    // is a tap. With a double-tap action, a tap waits for the double-click
    // interval and a second press within it is a double tap instead.
    double dragDistance = 10;
    std::function<void(QPointF location)> onTap;
    std::function<void(QPointF location)> onDoubleTap;
    std::function<void(const TimelineDrag&)> onDragChanged;
    std::function<void(const TimelineDrag&)> onDragEnded;

    bool takesPresses() const { return onTap || onDoubleTap || onDragChanged; }

    // An item that only paints.
    static TimelineItem painting(QString id, double z, QRectF bounds,
                                 std::function<void(const TimelinePaintContext&)> paint) {
        TimelineItem item;
        item.id = std::move(id);
        item.z = z;
        item.bounds = bounds;
        item.paint = std::move(paint);
        return item;
    }
};

using TimelineItems = std::vector<TimelineItem>;

}  // namespace kestrova
