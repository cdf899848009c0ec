#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace kestrova::platform {

// The stages a movie's frames pass through on their way from one file to
// another.
enum class WorkStage {
    decode,            // demuxing and decoding the source
    colourConversion,  // YUV to BGRA after decoding, BGRA to YUV before encoding
    scaling,           // Lanczos scaling, zoomed crops, sharpening
    background,        // what lies behind the picture: background and shadow
    paint,             // the rest of the frame's drawing
    encode,            // encoding and muxing
    sound,             // the sound pass after the picture
};
inline constexpr int kWorkStageCount = 7;

// The processor time every thread together spent in each stage, summed since
// the last reset: a thread waiting for a processor on a busy machine adds
// nothing. Recording costs two clock reads; the export benchmark prints the
// sums to show where a frame's time goes. Any thread.
class StageTimes {
public:
    static StageTimes& shared();

    void add(WorkStage stage, std::chrono::nanoseconds spent) {
        totals_[size_t(stage)].fetch_add(spent.count(), std::memory_order_relaxed);
    }
    double seconds(WorkStage stage) const { return totals_[size_t(stage)].load(std::memory_order_relaxed) / 1e9; }
    void reset() {
        for (std::atomic<int64_t>& total : totals_) total.store(0, std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<int64_t>, kWorkStageCount> totals_{};
};

// Adds the processor time its thread spent from its making to its end to a
// stage. A timer made while
// another runs on the same thread pauses that one: each moment counts for
// one stage only.
class StageTimer {
public:
    explicit StageTimer(WorkStage stage);
    ~StageTimer();
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    void addUpTo(std::chrono::nanoseconds now);

    WorkStage stage_;
    StageTimer* outer_;
    std::chrono::nanoseconds start_;  // on the thread's processor-time clock
};

// The stage's name as the benchmark prints it.
const char* workStageName(WorkStage stage);

}  // namespace kestrova::platform
