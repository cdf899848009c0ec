/*
 * Checks the threading helpers and the notification center. A SerialQueue runs its closures one at
 * a time, in the order given, on a thread that is not the main one, and its futures carry either a
 * value or the exception thrown. runOnMain hands work from a worker thread over to the main
 * thread. NotificationCenter calls an observer by name on the main thread until the observer's
 * context object is destroyed or stopObserving is called. Work that crosses threads lands only
 * later, so those checks poll with waitUntil.
 */
#include "platform/core/dispatch.h"
#include "platform/core/notification_center.h"

#include "support/test_environment.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace kestrova::platform;

TEST(SerialQueue, RunsWorkOneAtATimeInOrderOffTheMainThread) {
    SerialQueue queue("test.serial");
    std::vector<int> order;
    // Counts the closures that are inside their body at the same moment; a serial queue keeps this
    // at zero or one.
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 50; ++i) {
        queue.async([&, i] {
            // fetch_add returns the old count, so a closure that starts while another is still
            // running sees 1 and records the overlap.
            if (running.fetch_add(1) != 0) overlapped = true;
            EXPECT_FALSE(isMainThread());
            // order has no lock, so these writes depend on the queue running one closure at a
            // time.
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    // submit is queued behind the 50 async closures, so waiting for its result drains them all
    // first; the count of 50 shows that every one of them ran.
    EXPECT_EQ(queue.submit([&] { return int(order.size()); }).result(), 50);
    EXPECT_FALSE(overlapped);
    // Index i must hold i, which is the order of submission.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[size_t(i)], i);
    EXPECT_EQ(queue.label(), QStringLiteral("test.serial"));
}

TEST(SerialQueue, FuturesCarryResultsAndExceptionsAndDestructionFinishesQueuedWork) {
    std::atomic<int> done{0};
    {
        SerialQueue queue("test.results");
        // The exception thrown inside the closure is stored in the future and thrown again by
        // result().
        auto failing = queue.submit([]() -> int { throw std::runtime_error("boom"); });
        EXPECT_THROW(failing.result(), std::runtime_error);
        bool wasCurrent = false;
        // sync returns only after the closure has run, so wasCurrent is set before it is checked;
        // isCurrent is true on the queue's thread and false on the calling thread.
        queue.sync([&] { wasCurrent = queue.isCurrent(); });
        EXPECT_TRUE(wasCurrent);
        EXPECT_FALSE(queue.isCurrent());
        // Each closure sleeps, so several are still pending when the queue goes out of scope.
        for (int i = 0; i < 10; ++i) queue.async([&] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); ++done; });
    }
    // The queue's destructor ran all ten pending closures before it returned.
    EXPECT_EQ(done.load(), 10);
}

TEST(Dispatch, RunOnMainDeliversWorkFromAnotherThreadOnTheMainThread) {
    // Everything below assumes that the test body runs on the main thread.
    ASSERT_TRUE(isMainThread());
    std::atomic<bool> ranOnMain{false};
    std::thread worker([&] { runOnMain([&] { ranOnMain = isMainThread(); }); });
    // join only ends the worker; the handed-over closure runs later on the main thread, so the
    // flag is polled.
    worker.join();
    EXPECT_TRUE(kestrova::testing::waitUntil([&] { return ranOnMain.load(); }));
}

TEST(NotificationCenter, DeliversByNameOnTheMainThreadUntilTheContextDies) {
    auto& center = NotificationCenter::shared();
    auto context = std::make_unique<QObject>();
    std::vector<QVariantMap> received;
    // The observation is tied to context, and received is captured by reference.
    center.observe("test.ping", context.get(), [&](const QVariantMap& info) {
        EXPECT_TRUE(isMainThread());
        received.push_back(info);
    });

    // A post under another name reaches no observer.
    center.post("test.other");
    center.post("test.ping", {{"n", 1}});
    ASSERT_EQ(received.size(), 1u);  // synchronous on the main thread
    EXPECT_EQ(received[0].value("n").toInt(), 1);

    // A post from a worker thread is delivered on the main thread, so received grows only after
    // waitUntil gives it the chance.
    std::thread worker([&] { center.post("test.ping", {{"n", 2}}); });
    worker.join();
    EXPECT_TRUE(kestrova::testing::waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1].value("n").toInt(), 2);

    // Destroying the context ends its observation, so the next post reaches nobody.
    context.reset();
    center.post("test.ping");
    EXPECT_EQ(received.size(), 2u);
}

TEST(NotificationCenter, StopObservingEndsEveryObservationOfAContext) {
    QObject context;
    int count = 0;
    NotificationCenter::shared().observe("test.a", &context, [&](const QVariantMap&) { ++count; });
    NotificationCenter::shared().observe("test.b", &context, [&](const QVariantMap&) { ++count; });
    // A single call ends both the "test.a" and the "test.b" observation registered for this
    // context.
    NotificationCenter::shared().stopObserving(&context);
    NotificationCenter::shared().post("test.a");
    NotificationCenter::shared().post("test.b");
    EXPECT_EQ(count, 0);
}
