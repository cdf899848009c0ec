#pragma once

#include "platform/input/global_input_monitor.h"
#include "platform/input/pointer_space.h"
#include "records/mouse_track_data.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace kestrova {

// What the recording engine holds a pointer tracker by. Start and stop run on
// the main thread: directly when called there, otherwise the caller waits for
// the main thread. Pause and resume called elsewhere are queued to the main
// thread without waiting.
class MouseEventTracking {
public:
    virtual ~MouseEventTracking() = default;
    virtual void startTracking() = 0;
    // Times are measured from `timeOrigin` on the monotonic clock (the capture
    // time of the first recorded frame) rather than from the start itself.
    virtual void startTracking(double timeOrigin) = 0;
    virtual MouseTrackData stopTracking() = 0;
    virtual void pauseTracking() = 0;
    virtual void resumeTracking() = 0;
};

// The machinery both pointer trackers share: the tracking state, the 60 Hz
// sampling timer, the global left and right mouse-down monitor and the thread
// hops. Times are seconds on the monotonic clock since the start; a pause
// stops sampling and clicks but does not move the start.
class PointerTracker : public QObject, public MouseEventTracking {
    Q_OBJECT
public:
    static constexpr double sampleRate = 60;

    ~PointerTracker() override;

    void startTracking() final;
    void startTracking(double timeOrigin) final;
    MouseTrackData stopTracking() final;
    void pauseTracking() final;
    void resumeTracking() final;

    bool isTracking() const { return isTracking_; }
    std::optional<double> startTime() const { return startTime_; }
    double frameWidth() const { return frameWidth_; }
    double frameHeight() const { return frameHeight_; }
    // The track so far (main thread).
    const MouseTrackData& trackData() const { return trackData_; }

protected:
    PointerTracker(MouseTrackSourceKind kind, double frameWidth, double frameHeight, QString logName);

    // Called on start, after the state and the track were reset and before
    // sampling begins.
    virtual void prepareTracking() {}
    virtual void logStarted() = 0;
    // One tick of the sampling timer while tracking.
    virtual void samplePosition() = 0;
    // One left or right mouse-down, handled on the main thread; `time` is
    // when it happened, in seconds since the start.
    virtual void recordClick(bool isLeftClick, double time) = 0;

    // Seconds since the start, now.
    double elapsedTime() const;
    // The pointer now in the pointer-location space of the displays as they
    // were at the start; nothing when it cannot be read.
    std::optional<QPointF> pointerLocation() const;

    MouseTrackData trackData_;

private:
    void startOnMain(double timeOrigin);
    void stopOnMain();
    void startSampling();
    void stopSampling();
    void scheduleNextTick();
    void installClickMonitor();
    void removeClickMonitor();

    const MouseTrackSourceKind kind_;
    const double frameWidth_;
    const double frameHeight_;
    const QString logName_;
    bool isTracking_ = false;
    std::optional<double> startTime_;
    platform::PointerSpace pointerSpace_;

    QTimer positionTimer_;
    bool isSampling_ = false;
    double samplingOrigin_ = 0;
    long long tickIndex_ = 0;
    std::optional<platform::GlobalInputMonitor::MonitorId> clickMonitor_;
};

// Runs `work` on the main thread and waits for it; runs it at once when
// called there (or when no application runs any more).
void runOnMainAndWait(const std::function<void()>& work);

}  // namespace kestrova
