#pragma once

#include "platform/core/notification_center.h"

#include <QObject>
#include <QString>

namespace kestrova::testing {

// Counts the posts of one notification while it lives.
class NotificationCounter {
public:
    explicit NotificationCounter(const QString& name) {
        platform::NotificationCenter::shared().observe(name, &context_, [this](const QVariantMap&) { ++count; });
    }
    int count = 0;

private:
    QObject context_;
};

}  // namespace kestrova::testing
