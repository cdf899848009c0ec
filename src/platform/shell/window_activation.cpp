#include "platform/shell/window_activation.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kestrova::platform {

namespace {

// The space kept between a window and one of our bars that stays on top.
constexpr int kBarGap = 8;

QMargins frameMarginsOf(const QWidget& window) {
    return window.windowHandle() != nullptr ? window.windowHandle()->frameMargins() : QMargins();
}

// `area` less our own visible windows that stay on top of everything (the
// control bar): one in the upper half takes the area's top down to below
// it, one in the lower half the bottom up to above it.
QRect clearOfOwnBars(QRect area, const QWidget& window) {
    const int middle = area.center().y();
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !other->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            continue;
        const QRect bar = other->frameGeometry();
        if (!bar.intersects(area)) continue;
        if (bar.center().y() < middle) {
            area.setTop(std::max(area.top(), bar.bottom() + 1 + kBarGap));
        } else {
            area.setBottom(std::min(area.bottom(), bar.top() - 1 - kBarGap));
        }
    }
    return area;
}

// Fits a window again once the window manager has framed it: its frame
// margins are known only then, and the first fit took none.
class RefitWhenFramed : public QObject {
public:
    static constexpr const char* name = "kestrovaRefitWhenFramed";

    explicit RefitWhenFramed(QWidget* window) : QObject(window) {
        setObjectName(QString::fromLatin1(name));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window == nullptr || (event->type() != QEvent::Move && event->type() != QEvent::Resize)) return false;
        if (frameMarginsOf(*window).isNull()) return false;
        window->removeEventFilter(this);
        deleteLater();
        QTimer::singleShot(0, window, [window] { fillVisibleFrame(window, false); });
        return false;
    }
};

}  // namespace

void bringToFront(QWidget* window) {
    if (window == nullptr) return;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void fillVisibleFrame(QWidget* window, bool animate) {
    if (window == nullptr || window->isFullScreen()) return;
    QScreen* screen = window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
    if (screen == nullptr) return;

    // The window's frame (title bar and borders included) fills the visible
    // area, so its client area is that area less the frame margins. A
    // window not framed yet is fitted again when it is.
    const QMargins frame = frameMarginsOf(*window);
    if (frame.isNull() && window->isVisible() &&
        !window->findChild<QObject*>(QString::fromLatin1(RefitWhenFramed::name), Qt::FindDirectChildrenOnly)) {
        new RefitWhenFramed(window);
    }
    const QRect target = clearOfOwnBars(screen->availableGeometry(), *window).marginsRemoved(frame);
    if (!animate) {
        window->setGeometry(target);
        return;
    }
    auto* animation = new QPropertyAnimation(window, "geometry", window);
    animation->setDuration(200);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace kestrova::platform
