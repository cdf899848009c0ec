/*
 * Checks BackgroundAccessCheck, which answers latest() from a run of the function it is given. The
 * first test's function counts its runs, notes whether a later run lands on the calling thread,
 * and can be held on a shared future. The second test destroys the check while a run is still
 * blocked.
 */
#include "platform/permissions/background_access_check.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace kestrova::platform {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundAccessCheck, AwaitsTheFirstAnswerThenAnswersAtOnceFromTheLatestWorkerRun) {
    std::atomic<bool> allowed{false};
    std::atomic<int> runs{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> blocking{false};
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> ranOnCaller{false};
    BackgroundAccessCheck check([&] {
        ++runs;
        if (runs > 1 && std::this_thread::get_id() == caller) ranOnCaller = true;
        if (blocking) released.wait();
        return allowed.load();
    });

    EXPECT_FALSE(check.latest());
    // The first answer is awaited, so a run has finished before latest() returns.
    EXPECT_EQ(runs, 1) << "the first answer is the check's own";

    // A slow check does not hold the caller up, and only one runs at a time.
    blocking = true;
    allowed = true;
    EXPECT_FALSE(check.latest());
    EXPECT_FALSE(check.latest());
    EXPECT_TRUE(testing::waitUntil([&] { return runs == 2; }, 2s));
    EXPECT_FALSE(check.latest());
    std::this_thread::sleep_for(20ms);
    // runs is still 2 after 20 ms, so no second run started while one was blocked.
    EXPECT_EQ(runs, 2);

    release.set_value();
    blocking = false;
    EXPECT_TRUE(testing::waitUntil([&] { return check.latest(); }, 2s));
    EXPECT_FALSE(ranOnCaller);
    QThreadPool::globalInstance()->waitForDone();  // the last ask started a run that reads this test's state
}

TEST(BackgroundAccessCheck, ARunningCheckOutlivesItsOwner) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};
    {
        // The flag lives behind a shared_ptr, so the const call operator can change it; only the
        // first run returns without blocking.
        BackgroundAccessCheck check([&, first = std::make_shared<bool>(true)] {
            if (*first) {
                *first = false;
                return true;
            }
            released.wait();
            finished = true;
            return true;
        });
        check.latest();
        check.latest();
    }
    release.set_value();
    EXPECT_TRUE(testing::waitUntil([&] { return finished.load(); }, 2s));
}

}  // namespace
}  // namespace kestrova::platform
