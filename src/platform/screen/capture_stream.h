#pragma once

#include "platform/media/frame.h"
#include "platform/screen/capture_stream_error.h"

#include <QFuture>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kestrova::platform {

// What a stream grabs: a rectangle of the root window (a display), or one
// window through its Composite pixmap, so a covered window is still captured.
struct CaptureTarget {
    enum class Kind { display, window };
    Kind kind = Kind::display;
    QRect displayFrame;    // display: its rectangle on the root window, in pixels
    uint32_t windowID = 0; // window: the X window

    static CaptureTarget display(QRect frame) { return {Kind::display, frame, 0}; }
    static CaptureTarget window(uint32_t id) { return {Kind::window, {}, id}; }
};

struct CaptureStreamConfiguration {
    int width = 0;                        // every delivered frame has this size, in pixels
    int height = 0;
    double minimumFrameInterval = 1.0 / 30; // seconds between frames
    int queueDepth = 5;                   // frames the receiver may hold at once
    bool showsCursor = false;             // composite the pointer's cursor image
    std::optional<QRectF> sourceRect;     // part of the target in its pixels; all of it when absent
};

// Counters of a running stream, readable from any thread.
struct CaptureStreamStatistics {
    uint64_t deliveredFrames = 0;
    uint64_t missedIntervals = 0;   // frame times that passed without a grab
    uint64_t framesWithoutBuffer = 0; // grabs skipped because the receiver held every buffer
    double captureCpuSeconds = 0;   // CPU time of the capture thread
};

// One screen capture: a thread of its own, paced by the monotonic clock at
// the configured frame interval, grabbing through MIT-SHM into a small pool of
// BGRA frames that it reuses (no allocation per frame). A window that changes
// size is scaled (aspect kept, black margins) into the configured frame size.
//
// Frames reach `frameHandler` on the capture thread, stamped with
// monotonicSeconds(). A failure while running (the window closes, the X
// connection drops) reaches `errorHandler` once, on the main thread, unless
// stop() was called first.
class CaptureStream {
public:
    using FrameHandler = std::function<void(const VideoFrame&)>;
    using ErrorHandler = std::function<void(CaptureStreamError)>;

    CaptureStream(CaptureTarget target, CaptureStreamConfiguration configuration,
                  FrameHandler frameHandler, ErrorHandler errorHandler);
    // Stops the stream when it still runs; does not wait for its thread.
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    // Connects, checks the source and starts the capture thread. Throws
    // CaptureStreamException.
    void start();

    // Never waits for the capture thread: no frame delivery starts and no
    // error is delivered once stop() returns, while a delivery already under
    // way finishes on the capture thread. The thread is joined off the calling
    // thread and the future finishes after that (and so after every delivery).
    QFuture<void> stop();

    bool isRunning() const;
    CaptureStreamStatistics statistics() const;
    const CaptureStreamConfiguration& configuration() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace kestrova::platform
