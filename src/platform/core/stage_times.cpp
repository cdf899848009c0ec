/*
 * Charges each thread's processor time to work stages. Each thread keeps a chain of running
 * StageTimers linked through outer_, and every slice of time goes to the shared atomic totals of
 * the innermost timer only.
 */
#include "platform/core/stage_times.h"

#include <ctime>

namespace kestrova::platform {

StageTimes& StageTimes::shared() {
    static StageTimes times;
    return times;
}

namespace {

// The innermost live timer on this thread. Timers must end in the reverse order of their making
// for this chain to stay right.
thread_local StageTimer* running = nullptr;

// The processor time this thread has used.
std::chrono::nanoseconds threadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

StageTimer::StageTimer(WorkStage stage) : stage_(stage), outer_(running), start_(threadTime()) {
    if (outer_) outer_->addUpTo(start_);
    running = this;
}

StageTimer::~StageTimer() {
    const std::chrono::nanoseconds now = threadTime();
    addUpTo(now);
    // Restarts the outer timer's interval, so the nested span is not counted twice. For example,
    // if an outer timer starts at 0, an inner one runs from 2 to 5, and the outer ends at 7, the
    // outer gets 2+2=4 and the inner gets 3.
    if (outer_) outer_->start_ = now;
    running = outer_;
}

void StageTimer::addUpTo(std::chrono::nanoseconds now) {
    StageTimes::shared().add(stage_, now - start_);
    start_ = now;
}

const char* workStageName(WorkStage stage) {
    switch (stage) {
    case WorkStage::decode: return "decode";
    case WorkStage::colourConversion: return "colour conversion";
    case WorkStage::scaling: return "scale/zoom";
    case WorkStage::background: return "shadow/background";
    case WorkStage::paint: return "paint";
    case WorkStage::encode: return "encode";
    case WorkStage::sound: return "sound";
    }
    return "";
}

}  // namespace kestrova::platform
