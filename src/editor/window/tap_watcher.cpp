/*
 * Calls a callback for each left click inside a root widget and its descendants without consuming
 * any event. The constructor filters the root and every child widget present, and ChildAdded
 * events extend the filter to widgets added later. All watched widgets share one press flag and
 * position, so a press on one widget and a release on another still compare their global
 * positions.
 */
#include "editor/window/tap_watcher.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kestrova {

namespace {
// This is a strict bound in pixels on each axis: a release 3.5 pixels away still counts as a tap,
// but one 4 pixels away does not.
constexpr double tapSlop = 4;
}

TapWatcher::TapWatcher(QWidget* root, std::function<void()> onTap) : QObject(root), onTap_(std::move(onTap)) {
    watch(root);
}

void TapWatcher::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) watch(child);
}

bool TapWatcher::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) watch(child);
        break;
    case QEvent::MouseButtonPress: {
        // A press that a child ignores travels on to its parent: noted once.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            pressPosition_ = mouse->globalPosition();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || mouse->button() != Qt::LeftButton) break;
        // The flag is cleared at the first release seen, so a release that is passed on to watched
        // ancestors calls onTap_ only once.
        pressed_ = false;
        const QPointF moved = mouse->globalPosition() - pressPosition_;
        if (std::abs(moved.x()) < tapSlop && std::abs(moved.y()) < tapSlop) onTap_();
        break;
    }
    case QEvent::MouseButtonDblClick:
        // In a double click the second release follows this event, so it finds no press and starts
        // no second tap.
        pressed_ = false;
        break;
    default:
        break;
    }
    // The base implementation returns false, so the event still reaches its target.
    return QObject::eventFilter(watched, event);
}

}  // namespace kestrova
