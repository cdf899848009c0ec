#pragma once

#include "export/export_frame_plan.h"
#include "export/export_frame_renderer.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThreadPool;

namespace kestrova {

class ExportFrameSink;
class FrameGate;

// Makes the renderer of one worker thread (called on that thread).
using ExportFrameRendererFactory = std::function<std::unique_ptr<ExportFrameRenderer>()>;

// Draws the planned frames of an export on several worker threads at once
// and hands them to a sink in output order. The caller plans the frames one
// after the other and submits them; submitting waits while enough frames are
// being drawn or waiting for the sink, so memory stays bounded whatever the
// export's length.
//
// The workers are threads of the renderer's own, never those of Qt's global
// pool: work nested in that pool (a large image conversion spread over it)
// then never waits behind export frames, and the main thread's painting
// keeps the global pool to itself. Measured, own threads also draw an export
// faster than the global pool's.
class ParallelFrameRenderer {
public:
    struct Options {
        QThreadPool* pool = nullptr;  // the renderer's own threads when null
        int workers = 0;              // frames drawn at once; 0: one fewer than the processor's threads
        int framesInFlight = 0;       // submitted but not yet in the sink; 0: the workers and two more
        // Each frame passes it on its way to the sink (tests hold an export there).
        std::shared_ptr<FrameGate> gate{};

        // These options with the counts left to the renderer worked out.
        Options resolved() const;
    };
    // Called in output order after each frame was handed over (or failed):
    // the number of frames processed so far and the frame's output time.
    using FrameDone = std::function<void(int64_t processed, double outputTime)>;

    ParallelFrameRenderer(ExportFrameRendererFactory makeRenderer, ExportFrameSink& sink, Options options,
                          FrameDone frameDone = {});
    // Waits for the frames still being drawn.
    ~ParallelFrameRenderer();
    ParallelFrameRenderer(const ParallelFrameRenderer&) = delete;
    ParallelFrameRenderer& operator=(const ParallelFrameRenderer&) = delete;

    // Queues the next frame of the output (its index is its place in the
    // submission order). False once the sink has failed or a renderer threw:
    // no further frame is taken.
    bool submit(ExportFramePlan plan);

    // Waits until every submitted frame is in the sink or was skipped;
    // rethrows what a renderer threw.
    void finish();

    // Frames the sink accepted; frames that could not be drawn are skipped.
    int64_t framesWritten() const;

private:
    struct Result {
        double outputTime = 0;
        std::optional<platform::VideoFrame> frame;
    };

    void draw(ExportFramePlan plan);
    void deliver(int64_t index, Result result);
    void waitForWorkers(std::unique_lock<std::mutex>& lock);

    ExportFrameRendererFactory makeRenderer_;
    ExportFrameSink& sink_;
    FrameDone frameDone_;
    std::shared_ptr<FrameGate> gate_;
    std::unique_ptr<QThreadPool> ownPool_;
    QThreadPool* pool_;
    int workers_;
    int framesInFlight_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<ExportFrameRenderer>> idleRenderers_;
    int64_t submitted_ = 0;
    int64_t delivered_ = 0;     // the index of the next frame for the sink
    int64_t written_ = 0;
    int drawing_ = 0;           // tasks not yet returned from the pool
    std::map<int64_t, Result> ready_;  // drawn, waiting for an earlier frame
    bool delivering_ = false;   // a worker is handing frames to the sink
    bool stopped_ = false;
    std::exception_ptr error_;
};

}  // namespace kestrova
