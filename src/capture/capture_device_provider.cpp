/*
 * Starts a capture session on Qt's global thread pool and logs whether it came up.
 */
#include "capture/capture_device_provider.h"

#include "platform/core/log.h"

#include <QThreadPool>

namespace kestrova {

void startRunningInBackground(std::shared_ptr<CaptureSession> session, const QString& logPrefix) {
    // The moved shared_ptr keeps the session alive until startRunning returns, even if its owner
    // drops it meanwhile.
    QThreadPool::globalInstance()->start([session = std::move(session), logPrefix] {
        const bool running = session->startRunning();
        platform::logLine(logPrefix + (running ? QStringLiteral("true") : QStringLiteral("false")));
    });
}

}  // namespace kestrova
