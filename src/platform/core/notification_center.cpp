/*
 * Provides a process-wide bus of named notifications built on one Qt signal. observe() filters
 * that signal by name for each connection, and post() emits it directly on the main thread or
 * queues the emission there from other threads.
 */
#include "platform/core/notification_center.h"

#include "platform/core/dispatch.h"

#include <QCoreApplication>

namespace kestrova::platform {

NotificationCenter& NotificationCenter::shared() {
    // Allocated once and never deleted. It is moved to the application's thread when an
    // application exists at first use.
    static NotificationCenter* center = [] {
        auto* created = new NotificationCenter;
        if (auto* app = QCoreApplication::instance()) created->moveToThread(app->thread());
        return created;
    }();
    return *center;
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo) {
    if (isMainThread()) {
        emit posted(name, userInfo);
        return;
    }
    // Captures name and userInfo by value, because the caller's references may be gone by the time
    // the queued call runs.
    runOnMain([this, name, userInfo] { emit posted(name, userInfo); });
}

QMetaObject::Connection NotificationCenter::observe(const QString& name, QObject* context,
                                                    std::function<void(const QVariantMap&)> handler) {
    return connect(this, &NotificationCenter::posted, context,
                   [name, handler = std::move(handler)](const QString& postedName, const QVariantMap& userInfo) {
                       if (postedName == name) handler(userInfo);
                   });
}

void NotificationCenter::stopObserving(QObject* context) {
    disconnect(this, nullptr, context, nullptr);
}

}  // namespace kestrova::platform
