/*
 * Drives the application's recording lifecycle through one shared coordinator. It starts and
 * switches previews of a Mac source or an iOS device, pauses and resumes recording, and hands the
 * session's writers and event trackers to the stop sequence through releaseRecording. Capture
 * callbacks reach it through QPointer-guarded closures, and the session and writers are read and
 * replaced under sessionMutex_. setLifecycleState is the one place that derives the recording,
 * paused, previewing and appending flags and publishes the state to AppState. Preview frames pass
 * through a LatestFrameMailbox into latestSampleBuffer_.
 */
#include "recording/recording_coordinator.h"

#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/log.h"
#include "platform/input/pointer_ticker.h"
#include "recording/recording_coordinator_internal.h"
#include "recording/recording_error.h"
#include "records/app_state.h"

#include <QFile>
#include <QStandardPaths>

#include <cmath>

namespace kestrova {

using namespace coordinator_internal;

namespace {

// The output folder is a Kestrova folder inside the first documents location; there is none when
// the platform reports no documents location.
std::optional<std::filesystem::path> documentsOutputFolder() {
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(documents.first()).toStdString()) / "Kestrova";
}

}  // namespace

RecordingCoordinator::Services RecordingCoordinator::Services::system() {
    Services services;
    services.screenCapture = &ScreenCaptureManager::shared();
    services.deviceManager = &DeviceManager::shared();
    services.recoveryStore = &RecordingRecoveryStore::shared();
    services.outputFolder = documentsOutputFolder;
    // Bytes available on the folder's filesystem; std::filesystem::space throws when the folder
    // cannot be queried.
    services.availableDiskSpace = [](const std::filesystem::path& folder) {
        return int64_t(std::filesystem::space(folder).available);
    };
    services.geometry = [](CaptureAspectRatio ratio) { return CaptureGeometry::current(ratio); };
    return services;
}

RecordingCoordinator& RecordingCoordinator::shared() {
    // Created on first use and never deleted, so its destructor does not run at exit.
    static RecordingCoordinator* coordinator = new RecordingCoordinator(Services::system());
    return *coordinator;
}

RecordingCoordinator::RecordingCoordinator(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), currentSettings_(RecordingSettings::load()) {
    // The mailbox's callback captures this. The destructor resets the mailbox before anything
    // else, which clears that callback.
    previewMailbox_ = std::make_unique<LatestFrameMailbox>(
        [this](const platform::VideoFrame& frame) { publishPreviewFrame(frame); });
    startMousePositionTimer();
}

RecordingCoordinator::~RecordingCoordinator() {
    previewMailbox_.reset();
    // session_ is released under the same lock its readers take.
    std::lock_guard lock(sessionMutex_);
    session_.reset();
}

void RecordingCoordinator::setError(std::optional<QString> message) {
    error_ = std::move(message);
    emit errorChanged();
    emit changed();
}

// The pointer's position has a ticker of its own, and a new picture changes
// none of the state that `changed` stands for: a frame only replaces the
// picture, 60 times a second.
void RecordingCoordinator::publishPreviewFrame(const platform::VideoFrame& frame) {
    latestSampleBuffer_ = frame;
    emit latestSampleBufferChanged();
}

QString RecordingCoordinator::durationText() const { return durationText(recordingDuration_); }

QString RecordingCoordinator::durationText(double duration) {
    // Truncates rather than rounds: 83.47 s gives 83 seconds and 4 tenths, shown as 01:23.4.
    // Minutes are not capped at 59, so an hour shows as 60:00.0.
    const long long seconds = static_cast<long long>(duration);
    const int tenths = static_cast<int>((duration - std::floor(duration)) * 10);
    return QString::asprintf("%02lld:%02lld.%d", seconds / 60, seconds % 60, tenths);
}

void RecordingCoordinator::setLifecycleState(RecordingLifecycleState state) {
    // Setting the current state again does nothing, so no signal fires without a change.
    if (state == lifecycleState_) return;
    lifecycleState_ = state;
    const bool recording = state == State::recording || state == State::paused;
    const bool paused = state == State::paused;
    // Previewing stays true while preparing, recording and paused, so the preview keeps showing
    // during a recording.
    const bool previewing = state == State::previewing || state == State::preparing || recording;
    // Frames are appended only while recording. Paused keeps isRecording true but stops appending.
    appending_ = state == State::recording;
    isRecording_ = recording;
    emit isRecordingChanged();
    isPaused_ = paused;
    emit isPausedChanged();
    isPreviewing_ = previewing;
    emit isPreviewingChanged();
    emit changed();
    RecordingState published = RecordingState::Kind::idle;
    switch (state) {
    case State::idle:
    // Previewing has no published state of its own; AppState sees it as idle.
    case State::previewing: published = RecordingState::Kind::idle; break;
    case State::preparing: published = RecordingState::Kind::preparing; break;
    case State::recording: published = RecordingState::Kind::recording; break;
    case State::paused: published = RecordingState::Kind::paused; break;
    case State::stopping: published = RecordingState::Kind::stopping; break;
    }
    AppState::shared().setRecordingState(published);
}

bool RecordingCoordinator::isBusy() const {
    // startPreview returns at once in any of these states, so a source switch never interrupts a
    // recording or a stop.
    return lifecycleState_ == State::preparing || lifecycleState_ == State::recording ||
           lifecycleState_ == State::paused || lifecycleState_ == State::stopping;
}

// The 1/60 s pointer timer runs for the coordinator's life; it publishes a
// position only when the pointer has moved, so a resting pointer costs a tick
// and nothing else.
void RecordingCoordinator::startMousePositionTimer() {
    // The ticker is owned by the coordinator, so it ticks for the coordinator's whole life.
    mouseTrackingTimer_ = std::make_unique<platform::PointerTicker>(60.0);
    connect(mouseTrackingTimer_.get(), &platform::PointerTicker::pointerMoved, this,
            [](QPointF position) { AppState::shared().setCurrentMousePosition(position); });
}

void RecordingCoordinator::startDurationTimer() {
    durationTimer_ = std::make_unique<QTimer>();
    durationTimer_->setInterval(100);
    connect(durationTimer_.get(), &QTimer::timeout, this, [this] {
        // Ticks before a start time is set do nothing.
        if (!recordingStartTime_) return;
        // The duration is measured again from the start time on each 100 ms tick; a 2450 ms
        // difference gives 2.45.
        recordingDuration_ = double(recordingStartTime_->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
        emit recordingDurationChanged();
        emit changed();
    });
    durationTimer_->start();
}

// Destroying the timer stops it; resuming creates a new one through startDurationTimer.
void RecordingCoordinator::stopDurationTimer() { durationTimer_.reset(); }

MirroringCropState RecordingCoordinator::mirroringCropState() const {
    // Returns a copy, so callers can read it after the lock is released.
    std::lock_guard lock(mirroringCropMutex_);
    return mirroringCrop_;
}

std::shared_ptr<RecordingSession> RecordingCoordinator::currentSession() const {
    std::lock_guard lock(sessionMutex_);
    return session_;
}

int64_t RecordingCoordinator::frameCount() const {
    std::lock_guard lock(sessionMutex_);
    // 0 when there are no writers, before a recording starts or after a stop cleared them.
    return writers_ ? writers_->frameCount.load() : 0;
}

std::shared_ptr<VideoEncoder> RecordingCoordinator::videoEncoder() const {
    std::lock_guard lock(sessionMutex_);
    return writers_ ? writers_->main().encoder : nullptr;
}

std::shared_ptr<VideoEncoder> RecordingCoordinator::cameraEncoder() const {
    std::lock_guard lock(sessionMutex_);
    return writers_ ? writers_->camera() : nullptr;
}

std::shared_ptr<VideoEncoder> RecordingCoordinator::macScreenEncoder() const {
    std::lock_guard lock(sessionMutex_);
    return writers_ ? writers_->macScreen() : nullptr;
}

void RecordingCoordinator::installFrameReceiver(void (RecordingCoordinator::*handler)(const platform::VideoFrame&)) {
    // handler is a member pointer, so one installer serves any frame handler. The QPointer turns
    // calls made after the coordinator is destroyed into no-ops.
    QPointer<RecordingCoordinator> weak(this);
    services_.screenCapture->setOnFrame([weak, handler](const platform::VideoFrame& frame) {
        // A coordinator lives as long as the application; the check only guards tests' short-lived ones.
        if (auto* coordinator = weak.data()) (coordinator->*handler)(frame);
    });
}

std::function<void(const platform::AudioBuffer&)> RecordingCoordinator::audioReceiver(
    void (RecordingCoordinator::*handler)(const platform::AudioBuffer&)) {
    QPointer<RecordingCoordinator> weak(this);
    return [weak, handler](const platform::AudioBuffer& buffer) {
        if (auto* coordinator = weak.data()) (coordinator->*handler)(buffer);
    };
}

void RecordingCoordinator::installAudioReceiver(void (RecordingCoordinator::*handler)(const platform::AudioBuffer&)) {
    services_.screenCapture->setOnAudioFrame(audioReceiver(handler));
}

// Throws captureNotStarted when the display id is not among AppState's available screens.
const platform::DisplayInfo& RecordingCoordinator::availableScreen(uint32_t displayID) const {
    for (const platform::DisplayInfo& display : AppState::shared().availableScreens()) {
        if (display.id == displayID) return display;
    }
    throw RecordingException(RecordingError::captureNotStarted());
}

platform::ShareableWindow RecordingCoordinator::shareableWindow(const CaptureWindow& window) const {
    // All windows are searched before the available ones, and the first id match wins.
    for (const auto& list : {services_.screenCapture->allWindows(), services_.screenCapture->availableWindows()}) {
        for (platform::ShareableWindow candidate : list) {
            if (candidate.windowID != window.windowID) continue;
            candidate.frame = QRectF(window.frame);  // the source's frame is the newer one
            return candidate;
        }
    }
    // An unlisted window is still captured by its id, with the source's frame and title.
    platform::ShareableWindow shareable;
    shareable.windowID = window.windowID;
    shareable.frame = QRectF(window.frame);
    shareable.title = window.title;
    return shareable;
}

CaptureSource RecordingCoordinator::withCurrentWindowFrame(const CaptureSource& source) {
    const auto* window = source.as<CaptureSource::Window>();
    if (!window) return source;
    // The window may have been resized or moved since it was listed.
    services_.screenCapture->refreshAvailableContent();
    for (const platform::ShareableWindow& listed : services_.screenCapture->allWindows()) {
        if (listed.windowID != window->window.windowID) continue;
        CaptureWindow current = window->window;
        // The listed frame replaces the source's, converted by toRect.
        current.frame = listed.frame.toRect();
        return CaptureSource::window(current);
    }
    return source;
}

bool RecordingCoordinator::captureSizeDiffers(const CaptureSource& source) const {
    const auto* window = source.as<CaptureSource::Window>();
    const std::optional<CaptureContentFilter>& filter = services_.screenCapture->contentFilter();
    // Only a running window capture can differ; any other source or filter gives false.
    if (!window || !filter || filter->kind != CaptureContentFilter::Kind::window) return false;
    // A different window, or a size change such as 800 x 600 to 1024 x 768, counts as a
    // difference; a pure move does not.
    return filter->window.windowID != window->window.windowID ||
           filter->window.frame.size().toSize() != window->window.frame.size();
}

void RecordingCoordinator::startMacSourceCapture(const CaptureSource& source, const RecordingSettings& settings) {
    ScreenCaptureManager& capture = *services_.screenCapture;
    if (auto* screen = source.as<CaptureSource::Screen>()) {
        capture.startDisplayCapture(screen->display, settings);
    } else if (auto* window = source.as<CaptureSource::Window>()) {
        capture.startWindowCapture(shareableWindow(window->window), settings);
    } else if (auto* application = source.as<CaptureSource::Application>()) {
        const platform::DisplayInfo display = availableScreen(application->displayID);
        capture.startApplicationCapture(application->target.processID, display, settings);
    } else if (auto* region = source.as<CaptureSource::Region>()) {
        const platform::DisplayInfo display = availableScreen(region->displayID);
        // The region is stored as fractions of the display, so x 0.25 on a 1440-point-wide display
        // starts at 360.
        const QRectF& r = region->normalizedRect;
        const double width = display.frame.width();
        const double height = display.frame.height();
        capture.startDisplayCapture(display, settings,
                                    QRectF(r.x() * width, r.y() * height, r.width() * width, r.height() * height));
    } else {
        // Any other source kind, such as an iOS device, cannot start here.
        throw RecordingException(RecordingError::captureNotStarted());
    }
}

void RecordingCoordinator::clearIOSRoute() {
    iosDeviceCaptureRoute_.reset();
    mirroringRouteActive_ = false;
    std::lock_guard lock(mirroringCropMutex_);
    mirroringCrop_ = MirroringCropState();  // the window rectangles too, not only the frame cache
}

QFuture<void> RecordingCoordinator::startPreview(const CaptureSource& source, const RecordingSettings& settings) {
    // Resolves at once, without switching, while the coordinator is busy.
    if (isBusy()) return QtFuture::makeReadyFuture();
    try {
        startPreviewCapture(source, settings);
    } catch (...) {
        // The previous source's capture was stopped for the switch: nothing is previewed any more.
        if (lifecycleState_ == State::previewing) {
            (void)services_.screenCapture->stopCapture();
            services_.deviceManager->stopIOSDeviceCapture();
            clearIOSRoute();
            setLifecycleState(State::idle);
        }
        // The failure reaches the caller through the future, not as a throw.
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    setLifecycleState(State::previewing);
    return QtFuture::makeReadyFuture();
}

void RecordingCoordinator::startPreviewCapture(const CaptureSource& source, const RecordingSettings& settings) {
    // Read before activeSource_ is overwritten, so the stop below knows whether the old capture
    // was a device.
    const bool previousWasDevice = isIOSDevice(activeSource_);
    currentSettings_ = settings;
    activeSource_ = source;
    if (auto* device = source.as<CaptureSource::IosDevice>()) {
        // iOS devices take their own start path and skip the Mac receiver setup below.
        startIOSCapture(*device, settings, false);
        return;
    }
    // The capture of the previous source ends before the new one starts, so a
    // failing start never leaves the old source on screen under the new name.
    if (lifecycleState_ == State::previewing) {
        if (previousWasDevice) services_.deviceManager->stopIOSDeviceCapture();
        (void)services_.screenCapture->stopCapture();
    }
    clearIOSRoute();
    // Screen frames go to handleVideoSampleBuffer. Screen audio and both device callbacks are
    // cleared, so handlers installed for a previous source stop receiving data.
    installFrameReceiver(&RecordingCoordinator::handleVideoSampleBuffer);
    services_.screenCapture->setOnAudioFrame(nullptr);
    services_.deviceManager->iosDevice().onVideoFrame = nullptr;
    services_.deviceManager->iosDevice().onAudioSampleBuffer = nullptr;
    startMacSourceCapture(source, settings);
}

void RecordingCoordinator::stopPreview() {
    // Only a preview stops here; a recording or stop in progress is left untouched.
    if (lifecycleState_ != State::previewing) return;
    if (isIOSDevice(activeSource_)) {
        // The mirroring-window route also runs a screen capture, which is stopped along with the
        // device capture.
        if (iosDeviceCaptureRoute_ == IOSDeviceCaptureRoute::mirroringWindow) {
            (void)services_.screenCapture->stopCapture();
        }
        services_.deviceManager->stopIOSDeviceCapture();
    } else {
        (void)services_.screenCapture->stopCapture();
    }
    clearIOSRoute();
    activeSource_.reset();
    setLifecycleState(State::idle);
}

void RecordingCoordinator::pauseRecording() {
    // Only from recording; pausing when paused or idle does nothing.
    if (lifecycleState_ != State::recording) return;
    // The state changes first, so appending_ turns false before the trackers pause.
    setLifecycleState(State::paused);
    stopDurationTimer();
    if (mouseEventTracker_) mouseEventTracker_->pauseTracking();
    if (keyboardEventTracker_) keyboardEventTracker_->pauseTracking();
    if (macMouseEventTracker_) macMouseEventTracker_->pauseTracking();
    if (macKeyboardEventTracker_) macKeyboardEventTracker_->pauseTracking();
    // AppState keeps its own recording timer, which pauses here alongside the coordinator's
    // duration timer.
    AppState::shared().pauseRecordingTimer();
}

void RecordingCoordinator::resumeRecording() {
    if (lifecycleState_ != State::paused) return;
    setLifecycleState(State::recording);
    // A fresh duration timer is made; it reads recordingStartTime_ on its first tick.
    startDurationTimer();
    if (mouseEventTracker_) mouseEventTracker_->resumeTracking();
    if (keyboardEventTracker_) keyboardEventTracker_->resumeTracking();
    if (macMouseEventTracker_) macMouseEventTracker_->resumeTracking();
    if (macKeyboardEventTracker_) macKeyboardEventTracker_->resumeTracking();
    AppState::shared().startRecordingTimer();
}

QFuture<std::shared_ptr<RecordingCoordinator::ReleasedRecording>> RecordingCoordinator::releaseRecording() {
    std::shared_ptr<RecordingSession> session;
    std::shared_ptr<RecordingWriters> writers;
    {
        std::lock_guard lock(sessionMutex_);
        // Taking session_ under the lock means a second call finds nothing and resolves with a
        // null result. writers_ is left for the stop sequence to clear.
        session.swap(session_);
        writers = writers_;
    }
    if (!session) return QtFuture::makeReadyFuture(std::shared_ptr<ReleasedRecording>());
    QFuture<void> released = session->released();
    // This call keeps no reference to the session while it waits for the release.
    session.reset();
    return released.then(this, [this, writers] {
        auto result = std::make_shared<ReleasedRecording>();
        const RecordingWriters::Main main = writers->main();
        result->videoEncoder = main.encoder;
        result->cameraEncoder = writers->camera();
        result->macScreenEncoder = writers->macScreen();
        // The trackers move out of the coordinator, so those members are null afterwards.
        result->mouseEventTracker = std::move(mouseEventTracker_);
        result->keyboardEventTracker = std::move(keyboardEventTracker_);
        result->macMouseEventTracker = std::move(macMouseEventTracker_);
        result->macKeyboardEventTracker = std::move(macKeyboardEventTracker_);
        // frameCount is read after the session's release, so every frame appended before the
        // release is counted.
        result->frameCount = writers->frameCount.load();
        return result;
    });
}

}  // namespace kestrova
