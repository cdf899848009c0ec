#pragma once

#include "editor/timeline/timeline_gesture_dispatcher.h"
#include "editor/timeline/timeline_item.h"

#include <QWidget>

#include <functional>

namespace kestrova {

// The timeline's scrollable content: one widget that paints the items the
// timeline makes, in stacking order and only where they meet the exposed
// area, and hands the pointer to its gesture dispatcher. Its coordinates are
// the timeline's content coordinates.
class TimelineContent : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<void(TimelineItems&)>;

    // `build` makes the items from the timeline's current inputs; `handled`
    // runs after every action of an item or of the content's own gestures.
    TimelineContent(Builder build, TimelineGestureDispatcher::ContentGestures gestures,
                    std::function<void()> handled, QWidget* parent = nullptr);

    // The inputs changed: the items are made again when next needed, and
    // the content repaints.
    void invalidate();
    // One item changed and nothing else did: the item made with its id is
    // replaced, keeping its place in the stacking order, and only where it
    // was and where it is now repaints.
    void replaceItem(TimelineItem item);
    // The items in stacking order, topmost last.
    const TimelineItems& items();
    TimelineGestureDispatcher& dispatcher() { return *dispatcher_; }
    // The part of the content the viewport shows.
    QRectF visibleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    Builder build_;
    TimelineItems items_;
    bool itemsValid_ = false;
    TimelineGestureDispatcher* dispatcher_;
};

}  // namespace kestrova
