#pragma once

#include "editor/timeline/timeline_item.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace kestrova {

// Gives each press on the timeline content to one owner: the topmost item
// under it that takes presses, else the content itself. The owner keeps the
// press until release and sees it as a tap or, once the pointer has moved
// the owner's drag distance, as a drag. Between presses it tracks the item
// under the pointer for hovering and tool tips. Main thread.
class TimelineGestureDispatcher : public QObject {
    Q_OBJECT
public:
    // What the content does with the presses no item takes.
    struct ContentGestures {
        double dragDistance = 4;
        std::function<void(const TimelineDrag&)> onDragChanged;
        std::function<void(const TimelineDrag&)> onDragEnded;
        std::function<void(QPointF)> onTap;
    };

    // `items` gives the current items in stacking order (topmost last);
    // `handled` runs after every action the dispatcher calls.
    TimelineGestureDispatcher(std::function<const TimelineItems&()> items, ContentGestures content,
                              std::function<void()> handled, QObject* parent = nullptr);

    void press(QPointF location);
    void move(QPointF location);
    void release(QPointF location);
    // The press is lost (the content went away or lost the pointer): a drag
    // under way ends where it was last seen.
    void cancel();
    // The pointer moved without a press, or left the content (none).
    void hover(std::optional<QPointF> location);
    QString toolTipAt(QPointF location) const;

    bool isPressed() const { return press_.has_value(); }
    // The id of the item under the pointer; empty when none is.
    const QString& hoveredItemID() const { return hoveredID_; }
    // How long a tap on an item with a double-tap action waits for the second
    // press; the desktop's double-click interval by default.
    void setDoubleTapInterval(int milliseconds) { pendingTapTimer_.setInterval(milliseconds); }

private:
    struct Press {
        // Empty for the content.
        QString ownerID;
        QPointF start;
        QPointF last;
        bool dragging = false;
        // The press was the second of a double tap: it is done.
        bool doubleTapped = false;
    };
    struct PendingTap {
        QString itemID;
        QPointF location;
    };

    const TimelineItem* find(const QString& id) const;
    const TimelineItem* topmostAt(QPointF location, bool takingPresses) const;
    double dragDistance(const Press& press) const;
    void dragChanged(const Press& press);
    void dragEnded(const Press& press);
    void tapped(const Press& press);
    void firePendingTap();

    std::function<const TimelineItems&()> items_;
    ContentGestures content_;
    std::function<void()> handled_;
    std::optional<Press> press_;
    std::optional<PendingTap> pendingTap_;
    QTimer pendingTapTimer_;
    QString hoveredID_;
};

}  // namespace kestrova
