#pragma once

// What the benchmarks that drive the editor's event loop share: running the
// loop until a condition holds, and the calling thread's CPU time.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <ctime>
#include <functional>

namespace kestrova::bench {

// Runs the event loop, asleep between events, until `done` or `timeout`
// seconds.
inline void spinUntil(const std::function<bool()>& done, double timeout = 10) {
    QElapsedTimer timer;
    timer.start();
    QTimer wake;  // bounds each wait
    wake.start(20);
    while (!done() && timer.elapsed() < timeout * 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The CPU time the calling thread has used, in seconds.
inline double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace kestrova::bench
