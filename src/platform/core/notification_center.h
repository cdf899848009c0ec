#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace kestrova::platform {

// Named notifications passed inside the process. Observers always run on the
// main thread: a post from the main thread reaches them before post() returns,
// a post from another thread is queued to the main thread.
//
//   NotificationCenter::shared().observe("tavimar.statusbar.togglePause", this,
//       [this](const QVariantMap&) { togglePause(); });
//   NotificationCenter::shared().post("tavimar.statusbar.togglePause");
//
// An observation ends when its context object is destroyed, or with stopObserving.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    static NotificationCenter& shared();

    void post(const QString& name, const QVariantMap& userInfo = {});

    QMetaObject::Connection observe(const QString& name, QObject* context,
                                    std::function<void(const QVariantMap&)> handler);

    // Ends every observation made with `context`.
    void stopObserving(QObject* context);

signals:
    void posted(const QString& name, const QVariantMap& userInfo);
};

}  // namespace kestrova::platform
