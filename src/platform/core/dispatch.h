#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace kestrova::platform {

// True on the thread that runs the application's event loop.
bool isMainThread();

// Queues `work` to run on the main thread's event loop, from any thread. Work
// queued from one thread runs in the order it was queued. Dropped when no
// application object exists.
void runOnMain(std::function<void()> work);

// A labelled queue that runs its work one item at a time, in submission order,
// on its own worker thread. Waiting on a returned future never runs the work
// on the waiting thread. The destructor finishes the queued work first.
//
//   SerialQueue queue("com.tavimar.export.video");
//   QFuture<int> answer = queue.submit([] { return 42; });
//   queue.async([] { ... });
//
// An exception thrown by the work is rethrown by the future's result().
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return label_; }

    template <typename Work>
    auto submit(Work&& work) -> QFuture<std::invoke_result_t<std::decay_t<Work>&>> {
        using Result = std::invoke_result_t<std::decay_t<Work>&>;
        // Pending, so that a wait on the future blocks until the work has run.
        auto promise = std::make_shared<QPromise<Result>>(QFutureInterface<Result>(QFutureInterfaceBase::Pending));
        auto task = std::make_shared<std::decay_t<Work>>(std::forward<Work>(work));
        QFuture<Result> future = promise->future();
        enqueue([promise, task] {
            promise->start();
            try {
                if constexpr (std::is_void_v<Result>) {
                    (*task)();
                } else {
                    promise->addResult((*task)());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    QFuture<void> async(std::function<void()> work) { return submit(std::move(work)); }

    // Runs `work` on the queue and waits for it. Never call it from work that
    // is itself running on this queue.
    void sync(const std::function<void()>& work);

    // Waits until everything queued so far has run.
    void waitUntilIdle();

    // True when called from work running on this queue.
    bool isCurrent() const;

private:
    void enqueue(std::function<void()> task);
    void run();

    QString label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace kestrova::platform
