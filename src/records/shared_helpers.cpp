#include "records/shared_helpers.h"

#include "platform/screen/display_list.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

namespace kestrova {

QString displayNameForDisplayID(uint32_t displayID) {
    if (const auto display = platform::displayWithID(displayID)) return display->name;
    return QStringLiteral("Display %1").arg(displayID);
}

QString fileDateStamp(const QDateTime& date, const QTimeZone& zone) {
    return QLocale::c().toString(date.toTimeZone(zone), QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

void fillVisibleFrame(QWidget* window, bool animate) {
    if (window == nullptr || window->isFullScreen()) return;
    QScreen* screen = window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
    if (screen == nullptr) return;

    const QRect target = screen->availableGeometry();
    if (!animate) {
        window->setGeometry(target);
        return;
    }
    auto* animation = new QPropertyAnimation(window, "geometry", window);
    animation->setDuration(200);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace kestrova
