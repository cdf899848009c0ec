/*
 * Moves the top-level window on a left-button drag. A press hands the move to the window system
 * when it accepts one; otherwise it records an offset that later moves follow until release.
 */
#include "recorder_ui/draggable_view.h"

#include <QMouseEvent>
#include <QWindow>

namespace kestrova {

DraggableView::DraggableView(QWidget* parent) : QWidget(parent) {}

void DraggableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    if (handle != nullptr && handle->startSystemMove()) return;
    // Set only on this fallback path. When the system move started it stays empty, so
    // mouseMoveEvent then does nothing.
    grabOffset_ = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
}

void DraggableView::mouseMoveEvent(QMouseEvent* event) {
    if (!grabOffset_ || !(event->buttons() & Qt::LeftButton)) return;
    window()->move(event->globalPosition().toPoint() - *grabOffset_);
}

void DraggableView::mouseReleaseEvent(QMouseEvent*) { grabOffset_.reset(); }

}  // namespace kestrova
