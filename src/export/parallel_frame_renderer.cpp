#include "export/parallel_frame_renderer.h"

#include "export/export_frame_sink.h"
#include "export/frame_gate.h"
#include "platform/core/log.h"
#include "platform/core/stage_times.h"
#include "platform/core/thread_priority.h"

#include <QLocale>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace kestrova {

namespace {

// The encoder sets an export's pace and the workers need only keep a frame or
// two ahead of it: on the renderer's own threads they let the encoder's
// threads have the processors first (and so do the threads of Qt's global
// pool they start, which draw parts of their pictures, until those expire).
constexpr int kWorkerNice = 5;

}  // namespace

ParallelFrameRenderer::Options ParallelFrameRenderer::Options::resolved() const {
    Options options = *this;
    // One processor thread is left to the decoder and the encoder's feeding.
    options.workers = std::max(workers > 0 ? workers : QThread::idealThreadCount() - 1, 1);
    // Memory stays bounded by the workers: each draws one frame, and a few
    // drawn frames wait for an earlier one that is still being drawn.
    options.framesInFlight = std::max(framesInFlight > 0 ? framesInFlight : options.workers + 2, 1);
    return options;
}

ParallelFrameRenderer::ParallelFrameRenderer(ExportFrameRendererFactory makeRenderer, ExportFrameSink& sink,
                                             Options options, FrameDone frameDone)
    : makeRenderer_(std::move(makeRenderer)),
      sink_(sink),
      frameDone_(std::move(frameDone)),
      gate_(options.gate) {
    const Options counts = options.resolved();
    workers_ = counts.workers;
    framesInFlight_ = counts.framesInFlight;
    if (options.pool) {
        pool_ = options.pool;
    } else {
        ownPool_ = std::make_unique<QThreadPool>();
        ownPool_->setMaxThreadCount(workers_);
        pool_ = ownPool_.get();
    }
}

ParallelFrameRenderer::~ParallelFrameRenderer() {
    std::unique_lock lock(mutex_);
    stopped_ = true;
    waitForWorkers(lock);
}

bool ParallelFrameRenderer::submit(ExportFramePlan plan) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return stopped_ || (submitted_ - delivered_ < framesInFlight_ && drawing_ < workers_);
    });
    if (stopped_) return false;
    plan.index = submitted_++;
    ++drawing_;
    lock.unlock();
    pool_->start([this, plan = std::move(plan)]() mutable { draw(std::move(plan)); });
    return true;
}

void ParallelFrameRenderer::draw(ExportFramePlan plan) {
    if (ownPool_) platform::lowerCurrentThreadPriority(kWorkerNice);
    std::unique_ptr<ExportFrameRenderer> renderer;
    {
        std::lock_guard lock(mutex_);
        if (!idleRenderers_.empty()) {
            renderer = std::move(idleRenderers_.back());
            idleRenderers_.pop_back();
        }
    }
    Result result{plan.outputTime, std::nullopt};
    try {
        platform::StageTimer timer(platform::WorkStage::paint);
        if (!renderer) renderer = makeRenderer_();
        result.frame = renderer->render(plan);
        if (result.frame) result.frame->setTime(plan.outputTime);
    } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
        stopped_ = true;
    }
    const int64_t index = plan.index;
    plan = {};  // the source pictures are let go before the frame waits for the sink
    {
        std::lock_guard lock(mutex_);
        if (renderer) idleRenderers_.push_back(std::move(renderer));
    }
    deliver(index, std::move(result));
    std::lock_guard lock(mutex_);
    --drawing_;
    changed_.notify_all();
}

void ParallelFrameRenderer::deliver(int64_t index, Result result) {
    std::unique_lock lock(mutex_);
    ready_.emplace(index, std::move(result));
    if (delivering_) return;  // the worker handing frames over takes this one too
    delivering_ = true;
    while (!ready_.empty() && ready_.begin()->first == delivered_) {
        Result next = std::move(ready_.begin()->second);
        ready_.erase(ready_.begin());
        const bool skip = stopped_;
        const int64_t processed = delivered_ + 1;
        lock.unlock();
        bool accepted = true;
        if (!skip) {
            if (next.frame) {
                if (gate_) gate_->pass(processed - 1);
                accepted = sink_.append(*next.frame);
            } else {
                platform::logLine("Frame process failed at outputTime=" +
                                  QString::number(next.outputTime, 'g', QLocale::FloatingPointShortest));
            }
            if (accepted && frameDone_) frameDone_(processed, next.outputTime);
        }
        const bool wrote = !skip && next.frame && accepted;
        next.frame.reset();
        lock.lock();
        delivered_ = processed;
        if (wrote) ++written_;
        if (!accepted) stopped_ = true;
        changed_.notify_all();
    }
    delivering_ = false;
}

void ParallelFrameRenderer::waitForWorkers(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return drawing_ == 0; });
}

void ParallelFrameRenderer::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return drawing_ == 0 && (stopped_ || delivered_ == submitted_); });
    if (error_) std::rethrow_exception(error_);
}

int64_t ParallelFrameRenderer::framesWritten() const {
    std::lock_guard lock(mutex_);
    return written_;
}

}  // namespace kestrova
