/*
 * Holds the machinery shared by the pointer trackers. startTracking and stopTracking run their
 * work on the main thread through runOnMainAndWait. A single-shot precise QTimer, rescheduled
 * after each tick, samples the pointer on a 60 Hz grid, and a global mouse-down monitor forwards
 * clicks to the subclass. Pause stops the timer and removes the monitor; resume reinstalls both
 * with a fresh sampling grid, while the start time stays fixed, so times keep counting across a
 * pause. Start takes a snapshot of the pointer space, against which every later location is read.
 */
#include "capture/mouse_event_tracking.h"

#include "platform/core/clock.h"
#include "platform/core/dispatch.h"
#include "platform/core/log.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

namespace kestrova {

void runOnMainAndWait(const std::function<void()>& work) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call made from the main thread would wait on itself, and without an
    // application there is no thread to run it on, so in both cases the work runs inline.
    if (!app || platform::isMainThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

PointerTracker::PointerTracker(MouseTrackSourceKind kind, double frameWidth, double frameHeight, QString logName)
    : kind_(kind), frameWidth_(frameWidth), frameHeight_(frameHeight), logName_(std::move(logName)),
      positionTimer_(this) {
    // The engine may create a tracker on a capture thread; it lives on the main thread.
    if (auto* app = QCoreApplication::instance(); app && thread() != app->thread()) moveToThread(app->thread());
    trackData_.sourceKind = kind_;
    trackData_.frameWidth = frameWidth_;
    trackData_.frameHeight = frameHeight_;
    // The track is filled in here and again on each start, so trackData() already carries the
    // frame size and rate before any start.
    trackData_.sampleRate = sampleRate;
    positionTimer_.setSingleShot(true);
    positionTimer_.setTimerType(Qt::PreciseTimer);
    // A tick after stopSampling neither samples nor schedules; while sampling, it samples only
    // when tracking with a start time, then schedules the next tick.
    connect(&positionTimer_, &QTimer::timeout, this, [this] {
        if (!isSampling_) return;
        if (isTracking_ && startTime_) samplePosition();
        scheduleNextTick();
    });
}

PointerTracker::~PointerTracker() {
    // The timer is a member, so it stops with the object; only the global monitor has to be
    // removed here.
    removeClickMonitor();
}

void PointerTracker::startTracking() { startTracking(platform::monotonicSeconds()); }

void PointerTracker::startTracking(double timeOrigin) {
    runOnMainAndWait([this, timeOrigin] { startOnMain(timeOrigin); });
}

MouseTrackData PointerTracker::stopTracking() {
    MouseTrackData result;
    runOnMainAndWait([this, &result] {
        stopOnMain();
        result = trackData_;
    });
    return result;
}

void PointerTracker::pauseTracking() {
    QPointer<PointerTracker> self(this);
    auto pause = [self] {
        // Pausing stops sampling and removes the monitor, so clicks made during the pause are
        // never seen.
        if (!self) return;
        self->stopSampling();
        self->removeClickMonitor();
    };
    if (platform::isMainThread()) {
        pause();
    } else {
        platform::runOnMain(pause);
    }
}

void PointerTracker::resumeTracking() {
    QPointer<PointerTracker> self(this);
    auto resume = [self] {
        // Resuming before a start or after a stop does nothing.
        if (!self || !self->isTracking_) return;
        self->startSampling();
        self->installClickMonitor();
    };
    if (platform::isMainThread()) {
        resume();
    } else {
        platform::runOnMain(resume);
    }
}

void PointerTracker::startOnMain(double timeOrigin) {
    // A repeat start keeps the current track and start time.
    if (isTracking_) return;
    startTime_ = timeOrigin;
    isTracking_ = true;
    // This snapshot of the pointer space is what pointerLocation reads against until the next
    // start.
    pointerSpace_ = platform::PointerSpace::current();
    // The track is replaced as a whole, so a new start after stopTracking drops the previous
    // track, whose copy stopTracking already returned.
    trackData_ = MouseTrackData{};
    trackData_.sourceKind = kind_;
    trackData_.frameWidth = frameWidth_;
    trackData_.frameHeight = frameHeight_;
    trackData_.sampleRate = sampleRate;
    prepareTracking();
    startSampling();
    installClickMonitor();
    logStarted();
}

void PointerTracker::stopOnMain() {
    if (!isTracking_) return;
    isTracking_ = false;
    stopSampling();
    removeClickMonitor();
    platform::logLine(QStringLiteral("%1: Stopped tracking. Positions: %2, Clicks: %3")
                          .arg(logName_)
                          .arg(trackData_.positions.size())
                          .arg(trackData_.clicks.size()));
}

double PointerTracker::elapsedTime() const {
    // Before any start, both reads of the clock are taken now, so the result is about 0.
    return platform::monotonicSeconds() - startTime_.value_or(platform::monotonicSeconds());
}

std::optional<QPointF> PointerTracker::pointerLocation() const {
    return pointerSpace_.pointerLocation();
}

// Ticks fall on the grid origin + k / 60 s: each tick schedules the next grid
// point, and ticks the main thread was too busy to run are skipped, not
// bunched up.
void PointerTracker::startSampling() {
    stopSampling();
    isSampling_ = true;
    samplingOrigin_ = platform::monotonicSeconds();
    tickIndex_ = 0;
    // A zero interval takes the first sample at once, as tick 0 of the new grid.
    positionTimer_.start(0);
}

void PointerTracker::stopSampling() {
    isSampling_ = false;
    positionTimer_.stop();
}

void PointerTracker::scheduleNextTick() {
    if (!isSampling_) return;
    const double now = platform::monotonicSeconds();
    // Example: with origin 10.000 s, tick 1 done and now at 10.060 s, floor(0.06 * 60) + 1 = 4
    // beats 2, so ticks 2 and 3 are skipped and tick 4 falls due at 10.0667 s, 7 ms away.
    tickIndex_ = std::max(tickIndex_ + 1, (long long)(std::floor((now - samplingOrigin_) * sampleRate)) + 1);
    const double deadline = samplingOrigin_ + double(tickIndex_) / sampleRate;
    // A deadline that has already passed gives a 0 ms timer rather than a negative one.
    positionTimer_.start(std::max(0, int(std::lround((deadline - now) * 1000))));
}

void PointerTracker::installClickMonitor() {
    // Removing the old monitor first keeps at most one installed, even when resume is called
    // twice.
    removeClickMonitor();
    QPointer<PointerTracker> self(this);
    clickMonitor_ = platform::GlobalInputMonitor::shared().addMouseDownMonitor([self](const platform::MouseDownEvent& event) {
        if (!self || !self->isTracking_ || !self->startTime_) return;
        // Any button other than left is passed with isLeftClick false; the time is the event's own
        // time minus the start.
        self->recordClick(event.button == platform::MouseButton::left, event.time - *self->startTime_);
    });
}

void PointerTracker::removeClickMonitor() {
    if (!clickMonitor_) return;
    platform::GlobalInputMonitor::shared().removeMonitor(*clickMonitor_);
    clickMonitor_.reset();
}

}  // namespace kestrova
