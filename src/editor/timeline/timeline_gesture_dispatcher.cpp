/*
 * Routes the content's presses, moves and releases to one owner per press. The owner is chosen by
 * hit shape at press time and looked up again by id for every action, because the items may be
 * made afresh between events. A tap on an item with a double-tap action waits in pendingTap_ until
 * the timer fires or another press arrives; that press either turns it into a double tap or fires
 * it first. Every action that runs is followed by the handled callback.
 */
#include "editor/timeline/timeline_gesture_dispatcher.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <cmath>

namespace kestrova {

TimelineGestureDispatcher::TimelineGestureDispatcher(std::function<const TimelineItems&()> items,
                                                     ContentGestures content, std::function<void()> handled,
                                                     QObject* parent)
    : QObject(parent), items_(std::move(items)), content_(std::move(content)), handled_(std::move(handled)) {
    // One shot per waiting tap; when it fires, the tap is delivered as a single tap.
    pendingTapTimer_.setSingleShot(true);
    pendingTapTimer_.setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    connect(&pendingTapTimer_, &QTimer::timeout, this, &TimelineGestureDispatcher::firePendingTap);
}

const TimelineItem* TimelineGestureDispatcher::find(const QString& id) const {
    for (const TimelineItem& item : items_()) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

const TimelineItem* TimelineGestureDispatcher::topmostAt(QPointF location, bool takingPresses) const {
    const TimelineItems& items = items_();
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (takingPresses && !item->takesPresses()) continue;
        if (!item->hitShape.isEmpty() && item->hitShape.contains(location)) return &*item;
    }
    return nullptr;
}

void TimelineGestureDispatcher::press(QPointF location) {
    // A press already under way keeps its owner; further presses are ignored until release or
    // cancel.
    if (press_) return;
    const TimelineItem* owner = topmostAt(location, true);
    const QString ownerID = owner ? owner->id : QString();
    if (pendingTap_ && pendingTap_->itemID == ownerID && owner->onDoubleTap) {
        // The second press of a double tap: the waiting tap never happens.
        pendingTapTimer_.stop();
        pendingTap_.reset();
        // Marked double-tapped, so the moves and the release that follow do nothing.
        press_ = Press{ownerID, location, location, false, true};
        // Copied out before the call, so it stays valid even if the call causes the items to be
        // made again.
        const auto doubleTap = owner->onDoubleTap;
        doubleTap(location);
        handled_();
        return;
    }
    // A press anywhere else first delivers the waiting tap, so that tap is not lost and lands
    // before the new press.
    if (pendingTap_) {
        pendingTapTimer_.stop();
        firePendingTap();
    }
    press_ = Press{ownerID, location, location};
}

double TimelineGestureDispatcher::dragDistance(const Press& press) const {
    if (press.ownerID.isEmpty()) return content_.dragDistance;
    const TimelineItem* owner = find(press.ownerID);
    // An owner gone since the press falls back to the content's distance.
    return owner ? owner->dragDistance : content_.dragDistance;
}

void TimelineGestureDispatcher::move(QPointF location) {
    if (!press_ || press_->doubleTapped) return;
    press_->last = location;
    if (!press_->dragging) {
        const QPointF moved = location - press_->start;
        // With the content's distance of 4, a move of (3, 4) is 5 pt away and starts a drag; once
        // it is dragging, every move reports.
        if (std::hypot(moved.x(), moved.y()) < dragDistance(*press_)) return;
        press_->dragging = true;
    }
    dragChanged(*press_);
}

void TimelineGestureDispatcher::release(QPointF location) {
    if (!press_) return;
    Press press = *press_;
    // Cleared before any action runs, so the action sees no press under way.
    press_.reset();
    if (press.doubleTapped) return;
    press.last = location;
    if (press.dragging) {
        dragEnded(press);
    } else {
        tapped(press);
    }
}

void TimelineGestureDispatcher::cancel() {
    pendingTapTimer_.stop();
    pendingTap_.reset();
    if (!press_) return;
    const Press press = *press_;
    press_.reset();
    if (press.dragging) dragEnded(press);
}

void TimelineGestureDispatcher::dragChanged(const Press& press) {
    std::function<void(const TimelineDrag&)> action = content_.onDragChanged;
    if (!press.ownerID.isEmpty()) {
        const TimelineItem* owner = find(press.ownerID);
        // If the owning item no longer exists, the drag goes nowhere rather than to the content.
        if (!owner) return;
        action = owner->onDragChanged;
    }
    if (!action) return;
    action(TimelineDrag{press.start, press.last});
    handled_();
}

void TimelineGestureDispatcher::dragEnded(const Press& press) {
    std::function<void(const TimelineDrag&)> action = content_.onDragEnded;
    if (!press.ownerID.isEmpty()) {
        const TimelineItem* owner = find(press.ownerID);
        if (!owner) return;
        action = owner->onDragEnded;
    }
    if (!action) return;
    action(TimelineDrag{press.start, press.last});
    handled_();
}

void TimelineGestureDispatcher::tapped(const Press& press) {
    std::function<void(QPointF)> action = content_.onTap;
    if (!press.ownerID.isEmpty()) {
        const TimelineItem* owner = find(press.ownerID);
        if (!owner) return;
        // The tap waits at its release point for a possible second press on the same item.
        if (owner->onDoubleTap) {
            pendingTap_ = PendingTap{press.ownerID, press.last};
            pendingTapTimer_.start();
            return;
        }
        action = owner->onTap;
    }
    if (!action) return;
    action(press.last);
    handled_();
}

void TimelineGestureDispatcher::firePendingTap() {
    if (!pendingTap_) return;
    const PendingTap tap = *pendingTap_;
    pendingTap_.reset();
    const TimelineItem* item = find(tap.itemID);
    // The item may have gone while the tap waited.
    if (!item || !item->onTap) return;
    const auto action = item->onTap;
    action(tap.location);
    handled_();
}

void TimelineGestureDispatcher::hover(std::optional<QPointF> location) {
    // Hover stays fixed while a press is under way.
    if (press_) return;
    const TimelineItem* under = location ? topmostAt(*location, false) : nullptr;
    const QString id = under ? under->id : QString();
    if (id == hoveredID_) return;
    const QString left = hoveredID_;
    hoveredID_ = id;
    bool acted = false;
    // The item left is told before the item entered, and the handled callback runs once for both.
    if (const TimelineItem* item = left.isEmpty() ? nullptr : find(left); item && item->onHover) {
        const auto action = item->onHover;
        action(false);
        acted = true;
    }
    if (const TimelineItem* item = id.isEmpty() ? nullptr : find(id); item && item->onHover) {
        const auto action = item->onHover;
        action(true);
        acted = true;
    }
    if (acted) handled_();
}

QString TimelineGestureDispatcher::toolTipAt(QPointF location) const {
    // Tool tips come from any item with a hit shape, not only from those taking presses.
    const TimelineItem* under = topmostAt(location, false);
    return under ? under->toolTip : QString();
}

}  // namespace kestrova
