#include "settings/key_capture_view.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace kestrova {

KeyCaptureView::KeyCaptureView(QWidget* parent) : QWidget(parent) {
    setFixedSize(1, 1);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void KeyCaptureView::setState(bool isActive, KeyHandler onKeyDown) {
    isActive_ = isActive;
    onKeyDown_ = std::move(onKeyDown);
    if (!isActive_) return;
    QTimer::singleShot(0, this, [this] {
        if (window() != this) setFocus(Qt::OtherFocusReason);
    });
}

bool KeyCaptureView::event(QEvent* event) {
    if (isActive_ && event->type() == QEvent::ShortcutOverride) {
        event->accept();  // the key comes to keyPressEvent instead of a shortcut
        return true;
    }
    if (isActive_ && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));  // Tab included, which would move the focus
        return true;
    }
    return QWidget::event(event);
}

void KeyCaptureView::keyPressEvent(QKeyEvent* event) {
    if (!isActive_) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const KeyHandler handler = onKeyDown_;  // the handler may hand in a new state
    if (handler) handler(platform::translateX11Key(event->nativeScanCode(), event->nativeModifiers()));
}

}  // namespace kestrova
