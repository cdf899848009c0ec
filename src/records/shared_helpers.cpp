/*
 * Gives a display's name with a numeric fallback, a file-name date stamp, and a resize of a window
 * to its screen's available area, either at once or as a 200 ms geometry animation.
 */
#include "records/shared_helpers.h"

#include "platform/screen/display_list.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPropertyAnimation>
#include <QWindow>
#include <QScreen>
#include <QWidget>

namespace kestrova {

QString displayNameForDisplayID(uint32_t displayID) {
    if (const auto display = platform::displayWithID(displayID)) return display->name;
    return QStringLiteral("Display %1").arg(displayID);
}

QString fileDateStamp(const QDateTime& date, const QTimeZone& zone) {
    // The C locale keeps the digits and the format independent of the user's locale, and the
    // hyphenated time contains no colons.
    return QLocale::c().toString(date.toTimeZone(zone), QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

void fillVisibleFrame(QWidget* window, bool animate) {
    if (window == nullptr || window->isFullScreen()) return;
    QScreen* screen = window->screen();
    // The screen is looked up from the window's own screen, then the primary screen, then the
    // first listed screen; with none found, nothing happens.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
    if (screen == nullptr) return;

    // The window's frame (title bar and borders included) fills the visible
    // area, so its client area is that area less the frame margins.
    const QMargins frame = window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
    const QRect target = screen->availableGeometry().marginsRemoved(frame);
    if (!animate) {
        window->setGeometry(target);
        return;
    }
    // Parenting the animation to the window ends it with the window, and DeleteWhenStopped frees
    // it once it finishes; it runs from the current geometry.
    auto* animation = new QPropertyAnimation(window, "geometry", window);
    animation->setDuration(200);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace kestrova
