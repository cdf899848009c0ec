/*
 * Exercises ParallelFrameRenderer with renderers that sleep randomly, record their thread's nice
 * value or throw, and with a sink that records every frame it accepts. Each renderer writes the
 * plan's index into its frame's first pixel, so the sink can check the write order whatever order
 * the workers finish in. The factory makes one renderer per call, and all of them share the
 * counters held by Workbench. The tests cover in-order writing, skipping a failed frame, the
 * limits on concurrency, worker priority, a sink that refuses frames, and an exception raised by a
 * renderer.
 */
#include "export/export_frame_sink.h"
#include "export/parallel_frame_renderer.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kestrova {
namespace {

// A frame whose one pixel holds the index it was drawn for.
platform::VideoFrame frameFor(int64_t index) {
    platform::VideoFrame frame = platform::VideoFrame::allocate(2, 2);
    *reinterpret_cast<uint32_t*>(frame.data()) = uint32_t(index);
    return frame;
}

// Reads back what frameFor wrote, which tells the sink which plan a frame came from.
int64_t indexOf(const platform::VideoFrame& frame) { return *reinterpret_cast<const uint32_t*>(frame.data()); }

// Takes a random little while per frame; fails the frames `failing` picks.
class SlowRenderer : public ExportFrameRenderer {
public:
    SlowRenderer(std::atomic<int>& drawing, std::atomic<int>& mostAtOnce, std::function<bool(int64_t)> failing)
        : drawing_(drawing), mostAtOnce_(mostAtOnce), failing_(std::move(failing)) {}

    std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) override {
        // drawing_ counts the renders in progress across every renderer the factory has made.
        const int now = ++drawing_;
        int seen = mostAtOnce_.load();
        // This compare-and-swap loop raises mostAtOnce_ to now only when now is larger. A failed
        // exchange reloads seen, and the loop stops once another thread has stored a value at
        // least as large.
        while (now > seen && !mostAtOnce_.compare_exchange_weak(seen, now)) {}
        // A random sleep of up to 3 ms makes frames finish out of order, so the in-order writing
        // is really put to the test.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(random_)));
        --drawing_;
        // drawing_ is decremented before the failure check, so the concurrency count stays
        // balanced for failed frames too.
        if (failing_(plan.index)) return std::nullopt;
        return frameFor(plan.index);
    }

private:
    std::atomic<int>& drawing_;
    std::atomic<int>& mostAtOnce_;
    std::function<bool(int64_t)> failing_;
    std::mt19937 random_{std::random_device{}()};
};

class RecordingSink : public ExportFrameSink {
public:
    bool append(const platform::VideoFrame& frame) override {
        // Once acceptedLimit frames are held, every further append returns false, which the
        // renderer sees as a failing sink.
        if (acceptedLimit && int64_t(frames.size()) >= *acceptedLimit) return false;
        frames.push_back({indexOf(frame), frame.time()});
        return true;
    }
    std::vector<std::pair<int64_t, double>> frames;
    std::optional<int64_t> acceptedLimit;
};

struct Workbench {
    std::atomic<int> drawing{0};
    std::atomic<int> mostAtOnce{0};
    QThreadPool pool;
    RecordingSink sink;

    ExportFrameRendererFactory factory(std::function<bool(int64_t)> failing = [](int64_t) { return false; }) {
        // The lambda captures this, so the Workbench must outlive every renderer made from it.
        // Each renderer gets its own copy of failing.
        return [this, failing] { return std::make_unique<SlowRenderer>(drawing, mostAtOnce, failing); };
    }
};

ExportFramePlan planAt(double outputTime) {
    // plan.index is left at its default. The first test still expects indexes 0, 1, 2 and so on in
    // submission order, so the renderer must assign them.
    ExportFramePlan plan;
    plan.outputTime = outputTime;
    return plan;
}

TEST(ParallelFrameRenderer, DrawsOnSeveralWorkersAndWritesInOrder) {
    Workbench run;
    run.pool.setMaxThreadCount(4);
    std::vector<int64_t> progress;
    ParallelFrameRenderer renderer(run.factory([](int64_t index) { return index == 17; }), run.sink,
                                   {&run.pool, 4, 6}, [&](int64_t processed, double) { progress.push_back(processed); });
    ::testing::internal::CaptureStdout();
    // Each plan is 0.5 s apart, so the failing frame 17 falls at 8.5 s, which matches the expected
    // log line.
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(renderer.submit(planAt(i * 0.5)));
    renderer.finish();
    const std::string log = ::testing::internal::GetCapturedStdout();

    ASSERT_EQ(run.sink.frames.size(), 59u);
    int64_t expected = 0;
    for (const auto& [index, time] : run.sink.frames) {
        if (expected == 17) ++expected;  // the frame that could not be drawn is skipped
        EXPECT_EQ(index, expected);
        EXPECT_EQ(time, expected * 0.5);
        ++expected;
    }
    EXPECT_EQ(renderer.framesWritten(), 59);
    EXPECT_EQ(log, "Frame process failed at outputTime=8.5\n");
    // A peak above 1 shows the frames really were drawn in parallel, and a peak of at most 4
    // matches the pool's thread cap.
    EXPECT_GT(run.mostAtOnce.load(), 1);
    EXPECT_LE(run.mostAtOnce.load(), 4);
    // Progress is reported once for each of the 60 submitted plans, the failed one included.
    ASSERT_EQ(progress.size(), 60u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// The nice value of the thread it runs on.
int currentThreadNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

class NiceRecordingRenderer : public ExportFrameRenderer {
public:
    explicit NiceRecordingRenderer(std::set<int>& seen, std::mutex& mutex) : seen_(seen), mutex_(mutex) {}
    std::optional<platform::VideoFrame> render(const ExportFramePlan& plan) override {
        // Workers insert into the set concurrently, and std::set does no locking of its own.
        std::lock_guard lock(mutex_);
        seen_.insert(currentThreadNice());
        return frameFor(plan.index);
    }

private:
    std::set<int>& seen_;
    std::mutex& mutex_;
};

// Its own workers yield the processors to the encoder; the threads of a pool
// it is lent are left as they are.
TEST(ParallelFrameRenderer, OwnWorkersRunBelowTheEncodersPriorityLentOnesDoNot) {
    const int ours = currentThreadNice();
    for (const bool lent : {false, true}) {
        std::set<int> seen;
        std::mutex mutex;
        RecordingSink sink;
        QThreadPool pool;
        ParallelFrameRenderer renderer([&] { return std::make_unique<NiceRecordingRenderer>(seen, mutex); }, sink,
                                       {lent ? &pool : nullptr, 3, 0});
        for (int i = 0; i < 12; ++i) ASSERT_TRUE(renderer.submit(planAt(i)));
        renderer.finish();
        ASSERT_EQ(sink.frames.size(), 12u);
        if (lent) {
            EXPECT_EQ(seen, std::set<int>{ours});
        } else {
            ASSERT_FALSE(seen.empty());
            // A larger nice value means a lower priority than the test thread's.
            EXPECT_GT(*seen.begin(), ours);
        }
    }
}

TEST(ParallelFrameRenderer, AFailedSinkStopsTheExport) {
    Workbench run;
    run.sink.acceptedLimit = 5;
    ParallelFrameRenderer renderer(run.factory(), run.sink, {&run.pool, 3, 0});
    int submitted = 0;
    while (submitted < 1000 && renderer.submit(planAt(submitted))) ++submitted;
    renderer.finish();
    EXPECT_LT(submitted, 1000);
    EXPECT_EQ(renderer.framesWritten(), 5);
}

TEST(ParallelFrameRenderer, ARendererThatThrowsEndsTheExportWithItsError) {
    Workbench run;
    ParallelFrameRenderer renderer(
        [] {
            struct Throwing : ExportFrameRenderer {
                std::optional<platform::VideoFrame> render(const ExportFramePlan&) override {
                    throw std::runtime_error("out of memory");
                }
            };
            return std::make_unique<Throwing>();
        },
        run.sink, {&run.pool, 2, 0});
    int submitted = 0;
    while (submitted < 100 && renderer.submit(planAt(submitted))) ++submitted;
    // finish rethrows the worker's exception, and no frame reaches the sink.
    EXPECT_THROW(renderer.finish(), std::runtime_error);
    EXPECT_TRUE(run.sink.frames.empty());
}

}  // namespace
}  // namespace kestrova
