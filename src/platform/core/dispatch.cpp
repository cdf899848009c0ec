/*
 * Runs work on the application's main thread through a queued Qt invocation, or on a SerialQueue's
 * worker thread. That thread pops tasks in order from a mutex-guarded deque and sleeps on a
 * condition variable between them. The destructor sets stopping_ and joins, and run() exits only
 * once the deque is empty, so tasks already queued still run.
 */
#include "platform/core/dispatch.h"

#include <QCoreApplication>
#include <QThread>

#include <pthread.h>

namespace kestrova::platform {

bool isMainThread() {
    const auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void runOnMain(std::function<void()> work) {
    auto* app = QCoreApplication::instance();
    if (app == nullptr || !work) return;
    // A queued connection posts the work to the event loop instead of calling it here, even when
    // the caller is already on the main thread.
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

SerialQueue::SerialQueue(QString label) : label_(std::move(label)) {
    worker_ = std::thread([this] { run(); });
    // Thread names are limited to 15 characters; keep the end of the label.
    const QByteArray name = label_.right(15).toUtf8();
    pthread_setname_np(worker_.native_handle(), name.constData());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SerialQueue::enqueue(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialQueue::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // The deque can be empty here only when stopping_ is set, because the wait predicate
            // lets nothing else through.
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

bool SerialQueue::isCurrent() const {
    return std::this_thread::get_id() == worker_.get_id();
}

void SerialQueue::sync(const std::function<void()>& work) {
    submit([&work] { work(); }).waitForFinished();
}

void SerialQueue::waitUntilIdle() {
    submit([] {}).waitForFinished();
}

}  // namespace kestrova::platform
