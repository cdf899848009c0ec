#include "platform/core/stage_times.h"

namespace kestrova::platform {

StageTimes& StageTimes::shared() {
    static StageTimes times;
    return times;
}

namespace {
thread_local StageTimer* running = nullptr;
}

StageTimer::StageTimer(WorkStage stage) : stage_(stage), outer_(running), start_(std::chrono::steady_clock::now()) {
    if (outer_) outer_->addUpTo(start_);
    running = this;
}

StageTimer::~StageTimer() {
    const auto now = std::chrono::steady_clock::now();
    addUpTo(now);
    if (outer_) outer_->start_ = now;
    running = outer_;
}

void StageTimer::addUpTo(std::chrono::steady_clock::time_point now) {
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
