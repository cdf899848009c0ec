#include "recording/recording_coordinator.h"

#include "capture/accessibility_permission.h"
#include "capture/camera_buffer_storage.h"
#include "capture/device_error.h"
#include "capture/device_manager.h"
#include "capture/device_mouse_event_tracker.h"
#include "capture/input_monitoring_permission.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/input/pointer_state.h"
#include "recording/encoder_error.h"
#include "recording/recording_error.h"
#include "recording/recording_output_naming.h"
#include "records/app_preferences.h"
#include "records/app_state.h"
#include "records/shared_helpers.h"

#include <QFile>
#include <QStandardPaths>
#include <QtConcurrent>

#include <cmath>
#include <system_error>

namespace kestrova {

namespace {

using State = RecordingCoordinator::RecordingLifecycleState;

constexpr int kFallbackCameraWidth = 1280;
constexpr int kFallbackCameraHeight = 720;
constexpr int64_t kCameraBitrate = 5'000'000;

QString pathText(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

// An error in its diagnostic form: the case with its values for our own
// errors, the message for everything else.
QString errorDescription(const std::exception& error) {
    if (auto* encoder = dynamic_cast<const EncoderException*>(&error)) return encoder->debugDescription();
    if (auto* recording = dynamic_cast<const RecordingException*>(&error)) return recording->error().debugDescription();
    return QString::fromUtf8(error.what());
}

// The path of a buffer kind held for one buffer. On the main thread the
// handler never waits for a capture thread: a busy path drops the buffer.
std::unique_lock<std::mutex> lockPath(std::mutex& path) {
    if (platform::isMainThread()) return std::unique_lock(path, std::try_to_lock);
    return std::unique_lock(path);
}

bool isIOSDevice(const std::optional<CaptureSource>& source) {
    return source && source->as<CaptureSource::IosDevice>() != nullptr;
}

std::optional<std::filesystem::path> documentsOutputFolder() {
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(documents.first()).toStdString()) / "Kestrova";
}

// Finishes a writer that will not be used and removes its file, off the main thread.
void discardWriter(std::shared_ptr<VideoEncoder> writer) {
    if (!writer) return;
    const std::filesystem::path file = writer->outputURL();
    auto remove = [file] {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    };
    if (!writer->isRecording()) {
        (void)QtConcurrent::run([remove, last = std::move(writer)] { remove(); });
        return;
    }
    // The file goes once the finish is done, on the writer's own thread, which
    // then also lets go of the writer.
    QFuture<std::filesystem::path> finished = writer->finish();
    finished.then([remove, writer = std::move(writer)](QFuture<std::filesystem::path> done) {
        try {
            done.waitForFinished();
        } catch (...) {
        }
        remove();
    });
}

}  // namespace

struct RecordingCoordinator::StartAttempt {
    std::optional<CaptureSource> givenSource;
    RecordingSettings settings;
    State returnState = State::idle;
    bool wasPreviewing = false;
    bool microphoneStarted = false;
    bool macDisplayCaptureStarted = false;
    std::shared_ptr<VideoEncoder> cameraEncoder;
    std::filesystem::path outputFolder;
    QString baseName;
};

RecordingCoordinator::Services RecordingCoordinator::Services::system() {
    Services services;
    services.screenCapture = &ScreenCaptureManager::shared();
    services.deviceManager = &DeviceManager::shared();
    services.recoveryStore = &RecordingRecoveryStore::shared();
    services.outputFolder = documentsOutputFolder;
    services.availableDiskSpace = [](const std::filesystem::path& folder) {
        return int64_t(std::filesystem::space(folder).available);
    };
    services.geometry = [](CaptureAspectRatio ratio) { return CaptureGeometry::current(ratio); };
    return services;
}

RecordingCoordinator& RecordingCoordinator::shared() {
    static RecordingCoordinator* coordinator = new RecordingCoordinator(Services::system());
    return *coordinator;
}

RecordingCoordinator::RecordingCoordinator(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), currentSettings_(RecordingSettings::load()) {
    previewMailbox_ = std::make_unique<LatestFrameMailbox>(
        [this](const platform::VideoFrame& frame) { publishPreviewFrame(frame); });
    startMousePositionTimer();
}

RecordingCoordinator::~RecordingCoordinator() {
    previewMailbox_.reset();
    std::lock_guard lock(sessionMutex_);
    session_.reset();
}

// MARK: - Published state

void RecordingCoordinator::setError(std::optional<QString> message) {
    error_ = std::move(message);
    emit errorChanged();
    emit changed();
}

void RecordingCoordinator::publishPreviewFrame(const platform::VideoFrame& frame) {
    if (!activeSourceIsIOSDevice_.load()) {
        if (auto pointer = platform::pointerLocationInDisplaySpace()) {
            AppState::shared().setCurrentMousePosition(*pointer);
        }
    }
    latestSampleBuffer_ = frame;
    emit latestSampleBufferChanged();
    emit changed();
}

QString RecordingCoordinator::durationText() const { return durationText(recordingDuration_); }

QString RecordingCoordinator::durationText(double duration) {
    const long long seconds = static_cast<long long>(duration);
    const int tenths = static_cast<int>((duration - std::floor(duration)) * 10);
    return QString::asprintf("%02lld:%02lld.%d", seconds / 60, seconds % 60, tenths);
}

void RecordingCoordinator::setLifecycleState(RecordingLifecycleState state) {
    if (state == lifecycleState_) return;
    lifecycleState_ = state;
    const bool recording = state == State::recording || state == State::paused;
    const bool paused = state == State::paused;
    const bool previewing = state == State::previewing || state == State::preparing || recording;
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
    case State::previewing: published = RecordingState::Kind::idle; break;
    case State::preparing: published = RecordingState::Kind::preparing; break;
    case State::recording: published = RecordingState::Kind::recording; break;
    case State::paused: published = RecordingState::Kind::paused; break;
    case State::stopping: published = RecordingState::Kind::stopping; break;
    }
    AppState::shared().setRecordingState(published);
}

bool RecordingCoordinator::isBusy() const {
    return lifecycleState_ == State::preparing || lifecycleState_ == State::recording ||
           lifecycleState_ == State::paused || lifecycleState_ == State::stopping;
}

void RecordingCoordinator::startMousePositionTimer() {
    mouseTrackingTimer_.setTimerType(Qt::PreciseTimer);
    mouseTrackingTimer_.setInterval(16);
    connect(&mouseTrackingTimer_, &QTimer::timeout, this, [] {
        if (auto pointer = platform::pointerLocationInDisplaySpace()) {
            AppState::shared().setCurrentMousePosition(*pointer);
        }
    });
    mouseTrackingTimer_.start();
}

void RecordingCoordinator::startDurationTimer() {
    durationTimer_ = std::make_unique<QTimer>();
    durationTimer_->setInterval(100);
    connect(durationTimer_.get(), &QTimer::timeout, this, [this] {
        if (!recordingStartTime_) return;
        recordingDuration_ = double(recordingStartTime_->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
        emit recordingDurationChanged();
        emit changed();
    });
    durationTimer_->start();
}

void RecordingCoordinator::stopDurationTimer() { durationTimer_.reset(); }

// MARK: - Shared state read by capture threads

MirroringCropState RecordingCoordinator::mirroringCropState() const {
    std::lock_guard lock(mirroringCropMutex_);
    return mirroringCrop_;
}

std::shared_ptr<RecordingSession> RecordingCoordinator::currentSession() const {
    std::lock_guard lock(sessionMutex_);
    return session_;
}

int64_t RecordingCoordinator::frameCount() const {
    std::lock_guard lock(sessionMutex_);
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

// MARK: - Receivers

void RecordingCoordinator::installFrameReceiver(void (RecordingCoordinator::*handler)(const platform::VideoFrame&)) {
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

// MARK: - Preview

const platform::DisplayInfo& RecordingCoordinator::availableScreen(uint32_t displayID) const {
    for (const platform::DisplayInfo& display : AppState::shared().availableScreens()) {
        if (display.id == displayID) return display;
    }
    throw RecordingException(RecordingError::captureNotStarted());
}

platform::ShareableWindow RecordingCoordinator::shareableWindow(const CaptureWindow& window) const {
    for (const auto& list : {services_.screenCapture->allWindows(), services_.screenCapture->availableWindows()}) {
        for (const platform::ShareableWindow& candidate : list) {
            if (candidate.windowID == window.windowID) return candidate;
        }
    }
    platform::ShareableWindow shareable;
    shareable.windowID = window.windowID;
    shareable.frame = QRectF(window.frame);
    shareable.title = window.title;
    return shareable;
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
        const QRectF& r = region->normalizedRect;
        const double width = display.frame.width();
        const double height = display.frame.height();
        capture.startDisplayCapture(display, settings,
                                    QRectF(r.x() * width, r.y() * height, r.width() * width, r.height() * height));
    } else {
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
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    setLifecycleState(State::previewing);
    return QtFuture::makeReadyFuture();
}

void RecordingCoordinator::startPreviewCapture(const CaptureSource& source, const RecordingSettings& settings) {
    const bool previousWasDevice = isIOSDevice(activeSource_);
    currentSettings_ = settings;
    activeSource_ = source;
    activeSourceIsIOSDevice_ = isIOSDevice(activeSource_);
    if (auto* device = source.as<CaptureSource::IosDevice>()) {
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
    installFrameReceiver(&RecordingCoordinator::handleVideoSampleBuffer);
    services_.screenCapture->setOnAudioFrame(nullptr);
    services_.deviceManager->iosDevice().onVideoFrame = nullptr;
    services_.deviceManager->iosDevice().onAudioSampleBuffer = nullptr;
    startMacSourceCapture(source, settings);
}

void RecordingCoordinator::startIOSCapture(const CaptureSource::IosDevice& device, const RecordingSettings& settings,
                                           bool captureAudio) {
    if (auto candidate = findMirroringWindowCandidate(device.uniqueID, device.name)) {
        try {
            startMirroringWindowCapture(*candidate, settings, captureAudio);
            return;
        } catch (const std::exception& error) {
            platform::logLine(
                QStringLiteral(
                    "⚠️ Failed to capture iPhone Mirroring window; falling back to direct iOS device capture: ") +
                errorDescription(error));
        }
    }
    startDirectIOSDeviceCapture(device.uniqueID, captureAudio, true);
}

void RecordingCoordinator::stopPreview() {
    if (lifecycleState_ != State::previewing) return;
    if (isIOSDevice(activeSource_)) {
        if (iosDeviceCaptureRoute_ == IOSDeviceCaptureRoute::mirroringWindow) {
            (void)services_.screenCapture->stopCapture();
        }
        services_.deviceManager->stopIOSDeviceCapture();
    } else {
        (void)services_.screenCapture->stopCapture();
    }
    clearIOSRoute();
    activeSource_.reset();
    activeSourceIsIOSDevice_ = false;
    setLifecycleState(State::idle);
}

// MARK: - iOS device routes

std::optional<double> RecordingCoordinator::expectedIOSAspectRatio(const QString& uniqueID) const {
    auto device = services_.deviceManager->findIOSDevice(uniqueID);
    if (!device || device->activeWidth <= 0 || device->activeHeight <= 0) return std::nullopt;
    return double(device->activeWidth) / double(device->activeHeight);
}

std::optional<RecordingCoordinator::IOSMirroringWindowCandidate> RecordingCoordinator::findMirroringWindowCandidate(
    const QString& uniqueID, const QString& name) {
    ScreenCaptureManager& capture = *services_.screenCapture;
    capture.refreshAvailableContent();
    const std::optional<double> expectedRatio = expectedIOSAspectRatio(uniqueID);
    auto window = capture.findIPhoneMirroringWindow(name, expectedRatio);
    if (!window) return std::nullopt;
    const MirroringInspection inspection = capture.inspectMirroringWindow(*window, expectedRatio);
    if (inspection.looksNotConnected) {
        platform::logLine(QStringLiteral("iPhone Mirroring window is visible but not connected; using direct iOS device capture."));
        return std::nullopt;
    }
    const QRectF cropRect = inspection.screenRect ? *inspection.screenRect
                                                  : capture.detectMirroringScreenCrop(*window, expectedRatio);
    const QString application =
        window->owningApplication ? window->owningApplication->applicationName : QStringLiteral("Unknown");
    platform::logLine(QStringLiteral("Using iPhone Mirroring window for device recording: ") + application +
                      QStringLiteral(" / ") + window->title.value_or(QStringLiteral("Untitled")));
    return IOSMirroringWindowCandidate{*window, cropRect};
}

void RecordingCoordinator::startMirroringWindowCapture(const IOSMirroringWindowCandidate& candidate,
                                                       const RecordingSettings& settings, bool captureAudio) {
    DeviceManager& devices = *services_.deviceManager;
    devices.stopIOSDeviceCapture();
    devices.iosDevice().onVideoFrame = nullptr;
    devices.iosDevice().onAudioSampleBuffer = nullptr;
    installFrameReceiver(&RecordingCoordinator::handleVideoSampleBuffer);
    if (captureAudio) {
        installAudioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer);
    } else {
        services_.screenCapture->setOnAudioFrame(nullptr);
    }
    (void)services_.screenCapture->stopCapture();
    // The route's state is in place before the first frame arrives.
    {
        std::lock_guard lock(mirroringCropMutex_);
        mirroringCrop_.beginRoute(candidate.cropRect);
    }
    mirroringRouteActive_ = true;
    try {
        services_.screenCapture->startWindowCapture(candidate.window, settings, candidate.cropRect);
    } catch (...) {
        mirroringRouteActive_ = iosDeviceCaptureRoute_ == IOSDeviceCaptureRoute::mirroringWindow;
        throw;
    }
    iosDeviceCaptureRoute_ = IOSDeviceCaptureRoute::mirroringWindow;
}

void RecordingCoordinator::startDirectIOSDeviceCapture(const QString& uniqueID, bool captureAudio,
                                                       bool stopScreenCapture) {
    DeviceManager& devices = *services_.deviceManager;
    if (stopScreenCapture) {
        services_.screenCapture->setOnFrame(nullptr);
        services_.screenCapture->setOnAudioFrame(nullptr);
        (void)services_.screenCapture->stopCapture();
    }
    QPointer<RecordingCoordinator> weak(this);
    devices.iosDevice().onVideoFrame = [weak](const platform::VideoFrame& frame) {
        if (auto* coordinator = weak.data()) coordinator->handleVideoSampleBuffer(frame);
    };
    devices.iosDevice().onAudioSampleBuffer =
        captureAudio ? audioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer) : nullptr;
    auto device = devices.findIOSDevice(uniqueID);
    if (!device) throw DeviceException(DeviceError::deviceNotFound);
    devices.startIOSDeviceCapture(*device, captureAudio);
    iosDeviceCaptureRoute_ = IOSDeviceCaptureRoute::directDevice;
    mirroringRouteActive_ = false;
    std::lock_guard lock(mirroringCropMutex_);
    mirroringCrop_ = MirroringCropState();  // the window rectangles too, not only the frame cache
}

// MARK: - Start of a recording

void RecordingCoordinator::ensureInputMonitoringPermissions() {
    AccessibilityPermission& accessibility = AccessibilityPermission::shared();
    if (!accessibility.isTrusted()) {
        if (!accessibility.hasAsked()) {
            accessibility.requestTrust([](bool trusted) { AccessibilityPermission::shared().recordPromptResult(trusted); });
        } else if (!accessibility.didShowSettingsAlert) {
            accessibility.didShowSettingsAlert = true;
            accessibility.showSettingsAlert();
        }
    }
    InputMonitoringPermission& inputMonitoring = InputMonitoringPermission::shared();
    if (!inputMonitoring.preflightAccess() && !inputMonitoring.hasAsked()) {
        inputMonitoring.markAsked();
        (void)inputMonitoring.requestAccess();
        (void)inputMonitoring.preflightAccess();
    }
}

QFuture<void> RecordingCoordinator::createRecoveryManifest(const std::optional<CaptureSource>& source,
                                                           const std::filesystem::path& outputURL) {
    RecordingRecoveryManifest manifest;
    manifest.id = QUuid::createUuid();
    manifest.status = RecordingRecoveryManifest::Status::preparing;
    manifest.sourceName = source ? source->displayName() : QStringLiteral("Unknown Source");
    manifest.startedAt = QDateTime::currentDateTimeUtc();
    manifest.updatedAt = manifest.startedAt;
    manifest.mainVideoPath = pathText(outputURL);
    manifest.frameCount = 0;
    RecordingRecoveryStore* store = services_.recoveryStore;
    return manifestQueue_.submit([store, manifest] { store->save(manifest); });
}

QFuture<void> RecordingCoordinator::updateRecoveryManifest(std::function<void(RecordingRecoveryManifest&)> change) {
    RecordingRecoveryStore* store = services_.recoveryStore;
    return manifestQueue_.submit([store, change = std::move(change)] {
        try {
            store->update(change);
        } catch (const std::exception& error) {
            platform::logLine(QStringLiteral("Failed to update recording recovery manifest: ") +
                              QString::fromUtf8(error.what()));
        }
    });
}

QFuture<void> RecordingCoordinator::clearRecoveryManifest() {
    RecordingRecoveryStore* store = services_.recoveryStore;
    return manifestQueue_.submit([store] { store->clear(); });
}

int RecordingCoordinator::writerFrameRate(int64_t settingsFrameRate) {
    if (settingsFrameRate == 24) return 24;
    if (settingsFrameRate == 60) return 60;
    return 30;
}

QFuture<void> RecordingCoordinator::startRecording(std::optional<CaptureSource> source,
                                                   const RecordingSettings& settings) {
    if (isBusy()) return QtFuture::makeReadyFuture();
    auto attempt = std::make_shared<StartAttempt>();
    attempt->givenSource = std::move(source);
    attempt->settings = settings;
    attempt->wasPreviewing = lifecycleState_ == State::previewing;
    attempt->returnState = attempt->wasPreviewing ? State::previewing : State::idle;
    setLifecycleState(State::preparing);

    QFuture<void> manifestWritten;
    try {
        manifestWritten = prepareOutput(*attempt);
    } catch (...) {
        manifestWritten = QtFuture::makeExceptionalFuture(std::current_exception());
    }
    return manifestWritten.then(this, [this, attempt] { return startMicrophoneIfAsked(*attempt); })
        .unwrap()
        .then(this,
              [this, attempt] {
                  attempt->microphoneStarted = attempt->settings.recordMicrophone;
                  startCameraWriter(*attempt);
                  startCaptureForRecording(*attempt);
                  enterRecordingState(*attempt);
              })
        .then(this, [this, attempt](QFuture<void> started) {
            try {
                started.waitForFinished();
            } catch (...) {
                undoFailedStart(*attempt);
                throw;
            }
        });
}

QFuture<void> RecordingCoordinator::prepareOutput(StartAttempt& attempt) {
    const RecordingSettings& settings = attempt.settings;
    currentSettings_ = settings;
    {
        std::lock_guard lock(sessionMutex_);
        writers_ = std::make_shared<RecordingWriters>();
    }
    ensureInputMonitoringPermissions();
    if (attempt.givenSource) {
        activeSource_ = attempt.givenSource;
        activeSourceIsIOSDevice_ = isIOSDevice(activeSource_);
    }
    const std::optional<CaptureSource> effectiveSource = attempt.givenSource ? attempt.givenSource : activeSource_;

    const std::optional<std::filesystem::path> folder = services_.outputFolder();
    if (!folder) throw RecordingException(RecordingError::invalidOutputPath());
    std::error_code createError;
    std::filesystem::create_directories(*folder, createError);
    if (createError) {
        platform::logLine(QStringLiteral("Failed to create output directory: ") +
                          QString::fromStdString(createError.message()));
        throw RecordingException(RecordingError::invalidOutputPath());
    }

    const int64_t required =
        services_.geometry(settings.captureAspectRatio).requiredFreeSpaceBytes(effectiveSource, settings.frameRate);
    const int64_t available = services_.availableDiskSpace(*folder);
    if (available < required) throw RecordingException(RecordingError::insufficientDiskSpace(required, available));

    const QString sourceName = effectiveSource ? effectiveSource->displayName() : QStringLiteral("Recording");
    attempt.outputFolder = *folder;
    attempt.baseName = recording_names::uniqueBaseName(
        *folder, recording_names::baseName(sourceName, fileDateStamp(QDateTime::currentDateTime())));
    outputURL_ = recording_names::mainMovie(*folder, attempt.baseName);
    platform::logLine(QStringLiteral("Recording to: ") + pathText(*outputURL_));

    QFuture<void> created = createRecoveryManifest(effectiveSource, *outputURL_);
    return created;
}

QFuture<void> RecordingCoordinator::startMicrophoneIfAsked(StartAttempt& attempt) {
    DeviceManager& devices = *services_.deviceManager;
    if (!attempt.settings.recordMicrophone) {
        devices.microphone().onSampleBuffer = nullptr;
        devices.stopMicrophoneCapture();
        return QtFuture::makeReadyFuture();
    }
    devices.microphone().onSampleBuffer = audioReceiver(&RecordingCoordinator::handleMicrophoneSampleBuffer);
    return devices.startMicrophoneCapture(devices.selectedAudioDevice());
}

void RecordingCoordinator::startCameraWriter(StartAttempt& attempt) {
    const platform::VideoFrame cameraFrame = CameraBufferStorage::shared().buffer();
    platform::logLine(QStringLiteral("Camera check - settings.enabled: ") +
                      (attempt.settings.cameraOverlay.enabled ? "true" : "false") +
                      QStringLiteral(", bufferExists: ") + (cameraFrame.isValid() ? "true" : "false"));
    if (!cameraFrame.isValid()) return;
    const std::filesystem::path cameraFile = recording_names::cameraMovie(*outputURL_);
    cameraOutputURL_ = cameraFile;
    updateRecoveryManifest([path = pathText(cameraFile)](RecordingRecoveryManifest& manifest) {
        manifest.cameraVideoPath = path;
    });
    int width = kFallbackCameraWidth;
    int height = kFallbackCameraHeight;
    const platform::VideoFrame latest = CameraBufferStorage::shared().buffer();
    if (latest.isValid()) {
        width = latest.width();
        height = latest.height();
        platform::logLine(QStringLiteral("Camera buffer size: %1x%2").arg(width).arg(height));
    }
    auto encoder = std::make_shared<VideoEncoder>(cameraFile, width, height,
                                                  writerFrameRate(attempt.settings.frameRate), kCameraBitrate);
    try {
        encoder->prepare();
        encoder->start();
    } catch (const std::exception& error) {
        platform::logLine(QStringLiteral("Failed to start camera encoder: ") + errorDescription(error));
        discardWriter(encoder);
        cameraOutputURL_.reset();
        return;
    }
    attempt.cameraEncoder = encoder;
    writers_->setCamera(encoder);
    platform::logLine(QStringLiteral("Camera recording to: ") + pathText(cameraFile));
}

void RecordingCoordinator::startCaptureForRecording(StartAttempt& attempt) {
    if (!isIOSDevice(activeSource_)) clearIOSRoute();
    isDualRecording_ = false;
    macScreenOutputURL_.reset();
    dualRecordingMacDisplayID_.reset();

    const RecordingSettings& settings = attempt.settings;
    if (auto* device = activeSource_ ? activeSource_->as<CaptureSource::IosDevice>() : nullptr) {
        startIOSCaptureForRecording(attempt, *device);
        return;
    }
    if (attempt.wasPreviewing) {
        // The preview's capture goes on as it is and becomes the recording.
        if (settings.recordSystemAudio) {
            installAudioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer);
        } else {
            services_.screenCapture->setOnAudioFrame(nullptr);
        }
        return;
    }
    services_.deviceManager->iosDevice().onVideoFrame = nullptr;
    services_.deviceManager->iosDevice().onAudioSampleBuffer = nullptr;
    installFrameReceiver(&RecordingCoordinator::handleVideoSampleBuffer);
    if (settings.recordSystemAudio) {
        installAudioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer);
    } else {
        services_.screenCapture->setOnAudioFrame(nullptr);
    }
    if (!attempt.givenSource) throw RecordingException(RecordingError::captureNotStarted());
    startMacSourceCapture(*attempt.givenSource, settings);
}

void RecordingCoordinator::startIOSCaptureForRecording(StartAttempt& attempt, const CaptureSource::IosDevice& device) {
    const RecordingSettings& settings = attempt.settings;
    DeviceManager& devices = *services_.deviceManager;
    ScreenCaptureManager& capture = *services_.screenCapture;
    const bool audio = settings.recordSystemAudio;

    if (settings.dualRecordingEnabled) {
        if (iosDeviceCaptureRoute_ == IOSDeviceCaptureRoute::mirroringWindow) {
            capture.setOnFrame(nullptr);
            capture.setOnAudioFrame(nullptr);
            (void)capture.stopCapture();
            clearIOSRoute();
            attempt.wasPreviewing = false;
            attempt.returnState = State::idle;
        }
        const platform::DisplayInfo* macDisplay = nullptr;
        if (settings.dualRecordingMacDisplayID) {
            for (const platform::DisplayInfo& display : AppState::shared().availableScreens()) {
                if (display.id == *settings.dualRecordingMacDisplayID) {
                    macDisplay = &display;
                    break;
                }
            }
        }
        if (macDisplay) {
            isDualRecording_ = true;
            dualRecordingMacDisplayID_ = macDisplay->id;
            macScreenOutputURL_ = recording_names::macScreenMovie(attempt.outputFolder, attempt.baseName);
            platform::logLine(QStringLiteral("Dual Recording enabled - Mac screen: ") +
                              displayNameForDisplayID(macDisplay->id));
            outputURL_ = recording_names::iosDeviceMovie(attempt.outputFolder, attempt.baseName);
            updateRecoveryManifest([main = pathText(*outputURL_),
                                    mac = pathText(*macScreenOutputURL_)](RecordingRecoveryManifest& manifest) {
                manifest.mainVideoPath = main;
                manifest.macScreenVideoPath = mac;
            });
            installFrameReceiver(&RecordingCoordinator::handleMacScreenSampleBuffer);
            if (audio) installAudioReceiver(&RecordingCoordinator::handleMacScreenAudioSampleBuffer);
            const platform::DisplayInfo display = *macDisplay;
            capture.startDisplayCapture(display, settings);
            attempt.macDisplayCaptureStarted = true;
            platform::logLine(QStringLiteral("Mac screen capture started for dual recording"));
        }
    }

    if (attempt.wasPreviewing) {
        if (iosDeviceCaptureRoute_ == IOSDeviceCaptureRoute::mirroringWindow) {
            if (findMirroringWindowCandidate(device.uniqueID, device.name)) {
                if (audio) {
                    installAudioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer);
                } else {
                    capture.setOnAudioFrame(nullptr);
                }
            } else {
                startDirectIOSDeviceCapture(device.uniqueID, audio, true);
            }
            return;
        }
        devices.iosDevice().onAudioSampleBuffer =
            audio ? audioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer) : nullptr;
        if (audio != devices.iosDevice().includesAudio()) {
            // Restarting the session keeps the receivers the start installed.
            auto onVideo = devices.iosDevice().onVideoFrame;
            auto onAudio = devices.iosDevice().onAudioSampleBuffer;
            devices.stopIOSDeviceCapture();
            devices.iosDevice().onVideoFrame = onVideo;
            devices.iosDevice().onAudioSampleBuffer = onAudio;
            auto found = devices.findIOSDevice(device.uniqueID);
            if (!found) throw DeviceException(DeviceError::deviceNotFound);
            devices.startIOSDeviceCapture(*found, audio);
        }
        return;
    }

    if (isDualRecording_) {
        startDirectIOSDeviceCapture(device.uniqueID, audio, false);
        return;
    }
    startIOSCapture(device, settings, audio);
}

void RecordingCoordinator::enterRecordingState(StartAttempt& attempt) {
    RecordingSession::Config config;
    config.settings = attempt.settings;
    config.source = activeSource_;
    config.outputURL = outputURL_;
    config.macScreenOutputURL = macScreenOutputURL_;
    config.isDualRecording = isDualRecording_;
    config.macDisplayID = dualRecordingMacDisplayID_;
    {
        std::lock_guard lock(sessionMutex_);
        session_ = std::make_shared<RecordingSession>(std::move(config), writers_);
    }
    mouseEventTracker_.reset();
    keyboardEventTracker_.reset();
    macMouseEventTracker_.reset();
    macKeyboardEventTracker_.reset();
    setLifecycleState(State::recording);
    recordingStartTime_ = QDateTime::currentDateTimeUtc();
    if (highlight_ && !isIOSDevice(activeSource_) && AppPreferences::shared().highlightRecordedArea()) {
        if (auto rect = services_.geometry(currentSettings_.captureAspectRatio).recordedScreenRect(activeSource_)) {
            highlight_->showHighlight(*rect);
        }
    }
    startDurationTimer();
    AppState::shared().startRecordingTimer();
}

void RecordingCoordinator::undoFailedStart(StartAttempt& attempt) {
    DeviceManager& devices = *services_.deviceManager;
    if (attempt.microphoneStarted && !isRecording_) {
        devices.microphone().onSampleBuffer = nullptr;
        devices.stopMicrophoneCapture();
    }
    // What the start began for this recording alone ends with it.
    if (attempt.cameraEncoder) {
        writers_->setCamera(nullptr);
        discardWriter(std::move(attempt.cameraEncoder));
        cameraOutputURL_.reset();
    }
    if (attempt.macDisplayCaptureStarted) {
        services_.screenCapture->setOnFrame(nullptr);
        services_.screenCapture->setOnAudioFrame(nullptr);
        (void)services_.screenCapture->stopCapture();
        isDualRecording_ = false;
    }
    if (lifecycleState_ == State::preparing) {
        (void)clearRecoveryManifest();
        setLifecycleState(attempt.returnState);
    }
}

// MARK: - Pause and resume

void RecordingCoordinator::pauseRecording() {
    if (lifecycleState_ != State::recording) return;
    setLifecycleState(State::paused);
    stopDurationTimer();
    if (mouseEventTracker_) mouseEventTracker_->pauseTracking();
    if (keyboardEventTracker_) keyboardEventTracker_->pauseTracking();
    if (macMouseEventTracker_) macMouseEventTracker_->pauseTracking();
    if (macKeyboardEventTracker_) macKeyboardEventTracker_->pauseTracking();
    AppState::shared().pauseRecordingTimer();
}

void RecordingCoordinator::resumeRecording() {
    if (lifecycleState_ != State::paused) return;
    setLifecycleState(State::recording);
    startDurationTimer();
    if (mouseEventTracker_) mouseEventTracker_->resumeTracking();
    if (keyboardEventTracker_) keyboardEventTracker_->resumeTracking();
    if (macMouseEventTracker_) macMouseEventTracker_->resumeTracking();
    if (macKeyboardEventTracker_) macKeyboardEventTracker_->resumeTracking();
    AppState::shared().startRecordingTimer();
}

// MARK: - Release for the stop

QFuture<std::shared_ptr<RecordingCoordinator::ReleasedRecording>> RecordingCoordinator::releaseRecording() {
    std::shared_ptr<RecordingSession> session;
    std::shared_ptr<RecordingWriters> writers;
    {
        std::lock_guard lock(sessionMutex_);
        session.swap(session_);
        writers = writers_;
    }
    if (!session) return QtFuture::makeReadyFuture(std::shared_ptr<ReleasedRecording>());
    QFuture<void> released = session->released();
    session.reset();
    return released.then(this, [this, writers] {
        auto result = std::make_shared<ReleasedRecording>();
        const RecordingWriters::Main main = writers->main();
        result->videoEncoder = main.encoder;
        result->cameraEncoder = writers->camera();
        result->macScreenEncoder = writers->macScreen();
        result->mouseEventTracker = std::move(mouseEventTracker_);
        result->keyboardEventTracker = std::move(keyboardEventTracker_);
        result->macMouseEventTracker = std::move(macMouseEventTracker_);
        result->macKeyboardEventTracker = std::move(macKeyboardEventTracker_);
        result->frameCount = writers->frameCount.load();
        return result;
    });
}

// MARK: - Frame path

platform::VideoFrame RecordingCoordinator::mirroringCroppedFrame(const platform::VideoFrame& frame) {
    // The detection runs on a copy, so the main thread never waits for it.
    MirroringCropState state = mirroringCropState();
    const std::optional<QRectF> crop = mirroringInnerFrameCropRect(frame, state);
    {
        std::lock_guard lock(mirroringCropMutex_);
        if (mirroringCrop_.windowCaptureRect == state.windowCaptureRect) mirroringCrop_ = state;
    }
    if (!crop) return frame;
    if (auto cropped = cropPixelBuffer(frame, *crop)) return *cropped;
    return frame;
}

void RecordingCoordinator::handleVideoSampleBuffer(const platform::VideoFrame& delivered) {
    const platform::VideoFrame frame = mirroringRouteActive_.load() ? mirroringCroppedFrame(delivered) : delivered;
    previewMailbox_->post(frame);
    if (!appending_.load()) return;
    const std::shared_ptr<RecordingSession> session = currentSession();
    if (!session) return;
    auto path = lockPath(session->videoPath);
    if (!path.owns_lock()) return;
    session->writers->noteVideoSessionStart(frame.time());
    if (!frame.isValid()) return;

    if (session->writers->frameCount == 0) {
        platform::logLine(QStringLiteral("First recording frame: %1x%2").arg(frame.width()).arg(frame.height()));
        if (!session->writers->main().encoder) {
            initializeDelayedEncoder(*session, frame.width(), frame.height());
            startTrackers(session, frame.width(), frame.height(), false);
        }
    }
    if (auto encoder = session->writers->main().encoder) encoder->appendVideo(frame);
    if (auto camera = session->writers->camera()) {
        platform::VideoFrame cameraFrame = CameraBufferStorage::shared().buffer();
        if (cameraFrame.isValid()) {
            cameraFrame.setTime(frame.time());
            camera->appendVideo(cameraFrame);
        }
    }
    const int64_t count = ++session->writers->frameCount;
    if (count == 1 || count % manifestRefreshInterval == 0) refreshManifestFrameCount(count);
}

void RecordingCoordinator::refreshManifestFrameCount(int64_t count) {
    updateRecoveryManifest([count](RecordingRecoveryManifest& manifest) {
        manifest.status = RecordingRecoveryManifest::Status::recording;
        manifest.frameCount = count;
    });
}

void RecordingCoordinator::initializeDelayedEncoder(RecordingSession& session, int width, int height) {
    const RecordingSession::Config& config = session.config;
    if (!config.outputURL) {
        platform::logLine(QStringLiteral("Error: No output URL for delayed encoder init"));
        return;
    }
    const int frameRate = writerFrameRate(config.settings.frameRate);
    const int64_t bitrate = recommendedBitrate(width, height, frameRate);
    platform::logLine(QStringLiteral("Delayed Encoder Init: Input %1x%2 -> Output %1x%2 @ %3fps, rate: %4kbps")
                          .arg(width)
                          .arg(height)
                          .arg(frameRate)
                          .arg(bitrate / 1000));
    RecordingWriters::Main main;
    main.encoder = std::make_shared<VideoEncoder>(*config.outputURL, width, height, frameRate, bitrate);
    try {
        main.encoder->prepare();
        if (config.settings.recordSystemAudio) main.systemAudioTrack = main.encoder->addAudioInput();
        if (config.settings.recordMicrophone) main.microphoneTrack = main.encoder->addAudioInput();
        main.encoder->start();
    } catch (const std::exception& error) {
        platform::logLine(QStringLiteral("Failed to start delayed video encoder: ") + errorDescription(error));
        // The failed writer stays, so that no second start is tried.
        session.writers->setMain({main.encoder, std::nullopt, std::nullopt});
        publishWriterStartFailure(QString::fromUtf8(error.what()));
        return;
    }
    session.writers->setMain(std::move(main));
}

void RecordingCoordinator::publishWriterStartFailure(const QString& description) {
    QPointer<RecordingCoordinator> weak(this);
    platform::runOnMain([weak, description] {
        if (!weak) return;
        weak->setError(QStringLiteral("Encoding start failed: ") + description);
        // The recording cannot go on without its movie: stop it, ignoring
        // how the stop ends (the error above is what the user reads).
        weak->stopRecording();
    });
}

void RecordingCoordinator::startTrackers(const std::shared_ptr<RecordingSession>& session, int width, int height,
                                         bool macScreen) {
    const RecordingWriters::Main main = session->writers->main();
    if (!macScreen && (!main.encoder || !main.encoder->isRecording())) return;
    runOnMainAndWait([this, session, width, height, macScreen] {
        if (currentSession() != session) return;  // released while this frame waited
        const RecordingSession::Config& config = session->config;
        const CaptureGeometry geometry = services_.geometry(config.settings.captureAspectRatio);
        if (macScreen) {
            if (macMouseEventTracker_) return;
            macMouseEventTracker_ = std::make_unique<MouseEventTracker>(
                geometry.macDisplayRecordedRect(config.macDisplayID), width, height);
            macKeyboardEventTracker_ = std::make_unique<KeyboardEventTracker>();
            macMouseEventTracker_->startTracking();
            macKeyboardEventTracker_->startTracking();
        } else {
            const auto* device = config.source ? config.source->as<CaptureSource::IosDevice>() : nullptr;
            if (device && config.isDualRecording) return;
            if (device) {
                std::optional<QRectF> contentRect;
                if (iosDeviceCaptureRoute_ == IOSDeviceCaptureRoute::mirroringWindow) {
                    contentRect = mirroringCropState().windowCropRect;
                }
                mouseEventTracker_ =
                    std::make_unique<DeviceMouseEventTracker>(width, height, device->name, contentRect);
            } else {
                mouseEventTracker_ = std::make_unique<MouseEventTracker>(geometry.recordedScreenRect(config.source),
                                                                         width, height);
            }
            keyboardEventTracker_ = std::make_unique<KeyboardEventTracker>();
            mouseEventTracker_->startTracking();
            keyboardEventTracker_->startTracking();
        }
        // A pause that came while this frame was on its way holds for the new trackers too.
        if (lifecycleState_ == State::paused) {
            if (macScreen) {
                macMouseEventTracker_->pauseTracking();
                macKeyboardEventTracker_->pauseTracking();
            } else {
                mouseEventTracker_->pauseTracking();
                keyboardEventTracker_->pauseTracking();
            }
        }
    });
}

void RecordingCoordinator::handleSystemAudioSampleBuffer(const platform::AudioBuffer& buffer) {
    if (!appending_.load()) return;
    const std::shared_ptr<RecordingSession> session = currentSession();
    if (!session) return;
    auto path = lockPath(session->systemAudioPath);
    if (!path.owns_lock()) return;
    const RecordingWriters::Main main = session->writers->main();
    if (main.encoder && main.systemAudioTrack) main.encoder->appendAudio(buffer, *main.systemAudioTrack);
}

void RecordingCoordinator::handleMacScreenSampleBuffer(const platform::VideoFrame& frame) {
    if (!appending_.load()) return;
    const std::shared_ptr<RecordingSession> session = currentSession();
    if (!session || !session->config.isDualRecording || !frame.isValid()) return;
    auto path = lockPath(session->macScreenPath);
    if (!path.owns_lock()) return;
    if (!session->writers->macScreen() && session->config.macScreenOutputURL) {
        const double now = platform::monotonicSeconds();
        if (!session->lastMacScreenWriterAttempt ||
            now - *session->lastMacScreenWriterAttempt >= macScreenWriterRetryInterval) {
            session->lastMacScreenWriterAttempt = now;
            startMacScreenWriter(*session, frame.width(), frame.height());
            if (session->writers->macScreen()) startTrackers(session, frame.width(), frame.height(), true);
        }
    }
    session->writers->noteMacScreenSessionStart(frame.time());
    if (auto encoder = session->writers->macScreen()) encoder->appendVideo(frame);
}

void RecordingCoordinator::startMacScreenWriter(RecordingSession& session, int width, int height) {
    const RecordingSession::Config& config = session.config;
    const int frameRate = writerFrameRate(config.settings.frameRate);
    const int64_t bitrate = recommendedBitrate(width, height, frameRate);
    platform::logLine(QStringLiteral("Dual Recording - Mac Screen Init: %1x%2 -> %1x%2").arg(width).arg(height));
    auto encoder = std::make_shared<VideoEncoder>(*config.macScreenOutputURL, width, height, frameRate, bitrate);
    try {
        encoder->prepare();
        if (config.settings.recordSystemAudio) (void)encoder->addAudioInput();
        encoder->start();
    } catch (const std::exception& error) {
        platform::logLine(QStringLiteral("Failed to start Mac screen encoder: ") + errorDescription(error));
        return;
    }
    session.writers->setMacScreen(encoder);
    platform::logLine(QStringLiteral("Mac screen encoder started: ") + pathText(*config.macScreenOutputURL));
}

void RecordingCoordinator::handleMacScreenAudioSampleBuffer(const platform::AudioBuffer& buffer) {
    if (!appending_.load()) return;
    const std::shared_ptr<RecordingSession> session = currentSession();
    if (!session || !session->config.isDualRecording) return;
    auto path = lockPath(session->macScreenAudioPath);
    if (!path.owns_lock()) return;
    if (auto encoder = session->writers->macScreen()) encoder->appendAudio(buffer, 0);
}

void RecordingCoordinator::handleMicrophoneSampleBuffer(const platform::AudioBuffer& buffer) {
    if (!appending_.load()) return;
    const std::shared_ptr<RecordingSession> session = currentSession();
    if (!session) return;
    auto path = lockPath(session->microphonePath);
    if (!path.owns_lock()) return;
    const std::optional<double> videoStart = session->writers->videoSessionStart();
    if (!videoStart) return;
    if (!session->microphoneFirstTime) session->microphoneFirstTime = buffer.time;
    const RecordingWriters::Main main = session->writers->main();
    if (!main.microphoneTrack || !main.encoder) return;
    // The first kept buffer falls on the first frame's time; later ones keep their spacing.
    platform::AudioBuffer retimed = buffer;
    retimed.time = buffer.time + (*videoStart - *session->microphoneFirstTime);
    main.encoder->appendAudio(retimed, *main.microphoneTrack);
}

}  // namespace kestrova
