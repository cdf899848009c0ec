/*
 * Starts a recording as a chain of steps run in this object's context. prepareOutput picks the
 * output file and saves the recovery manifest. Then the microphone, camera writer, capture and
 * main writer are started, and enterRecordingState creates the session. A shared StartAttempt
 * carries the settings and records what each step began, so undoFailedStart can reverse exactly
 * that when a step fails. The lifecycle moves to preparing at once, then to recording on success,
 * or back to previewing or idle on failure. writers_ is shared with the session under
 * sessionMutex_.
 */
#include "recording/recording_coordinator.h"

#include "capture/accessibility_permission.h"
#include "capture/camera_buffer_storage.h"
#include "capture/device_error.h"
#include "capture/device_manager.h"
#include "capture/input_monitoring_permission.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/log.h"
#include "recording/recording_coordinator_internal.h"
#include "recording/recording_error.h"
#include "recording/recording_output_naming.h"
#include "records/app_preferences.h"
#include "records/app_state.h"
#include "records/display_name.h"
#include "records/file_date_stamp.h"

#include <QtConcurrent>

#include <system_error>

namespace kestrova {

using namespace coordinator_internal;

namespace {

// The camera writer uses this size when the second buffer read finds no valid frame. The camera
// bitrate is fixed at 5 Mbps whatever the size.
constexpr int kFallbackCameraWidth = 1280;
constexpr int kFallbackCameraHeight = 720;
constexpr int64_t kCameraBitrate = 5'000'000;

}  // namespace

// returnState is where the lifecycle goes if the start fails. The flags and cameraEncoder tell
// undoFailedStart what to stop.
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

void RecordingCoordinator::ensureInputMonitoringPermissions() {
    AccessibilityPermission& accessibility = AccessibilityPermission::shared();
    // When untrusted, the first start prompts. Later starts show the settings alert, but at most
    // once.
    if (!accessibility.isTrusted()) {
        if (!accessibility.hasAsked()) {
            accessibility.requestTrust([](bool trusted) { AccessibilityPermission::shared().recordPromptResult(trusted); });
        } else if (!accessibility.didShowSettingsAlert) {
            accessibility.didShowSettingsAlert = true;
            accessibility.showSettingsAlert();
        }
    }
    InputMonitoringPermission& inputMonitoring = InputMonitoringPermission::shared();
    // Access is requested only when it is not granted and was never asked for. markAsked runs
    // first, so later starts do not prompt again. The results are ignored, and recording proceeds
    // either way.
    if (!inputMonitoring.preflightAccess() && !inputMonitoring.hasAsked()) {
        inputMonitoring.markAsked();
        (void)inputMonitoring.requestAccess();
        (void)inputMonitoring.preflightAccess();
    }
}

int RecordingCoordinator::writerFrameRate(int64_t settingsFrameRate) {
    // Only 24 and 60 are kept; every other value, for example 25 or 0, becomes 30.
    if (settingsFrameRate == 24) return 24;
    if (settingsFrameRate == 60) return 60;
    return 30;
}

QFuture<void> RecordingCoordinator::startRecording(std::optional<CaptureSource> source,
                                                   const RecordingSettings& settings) {
    // A start while busy is ignored and reports success at once.
    if (isBusy()) return QtFuture::makeReadyFuture();
    auto attempt = std::make_shared<StartAttempt>();
    attempt->givenSource = std::move(source);
    attempt->settings = settings;
    attempt->wasPreviewing = lifecycleState_ == State::previewing;
    attempt->returnState = attempt->wasPreviewing ? State::previewing : State::idle;
    setLifecycleState(State::preparing);

    QFuture<void> manifestWritten;
    // A throw from prepareOutput becomes a failed future, so it reaches undoFailedStart through
    // the same chain as later failures.
    try {
        manifestWritten = prepareOutput(*attempt);
    } catch (...) {
        manifestWritten = QtFuture::makeExceptionalFuture(std::current_exception());
    }
    // unwrap flattens the futures the steps return, so the next step waits for the microphone
    // start and then for the main writer.
    return manifestWritten.then(this, [this, attempt] { return startMicrophoneIfAsked(*attempt); })
        .unwrap()
        .then(this,
              [this, attempt] {
                  // This is set only after the microphone start succeeded, so undo never stops a
                  // microphone this attempt did not start.
                  attempt->microphoneStarted = attempt->settings.recordMicrophone;
                  startCameraWriter(*attempt);
                  startCaptureForRecording(*attempt);
                  return prepareMainWriter();
              })
        .unwrap()
        .then(this, [this, attempt] { enterRecordingState(*attempt); })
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
    // The settings and a fresh writers_ are in place before anything can fail. writers_ is
    // replaced under sessionMutex_ because the session shares it.
    currentSettings_ = settings;
    {
        std::lock_guard lock(sessionMutex_);
        writers_ = std::make_shared<RecordingWriters>();
    }
    ensureInputMonitoringPermissions();
    // The window frame is refreshed on the source that will be recorded: the given one, or the
    // kept active source when none is given. A given source then becomes the active one.
    if (attempt.givenSource) {
        attempt.givenSource = withCurrentWindowFrame(*attempt.givenSource);
    } else if (activeSource_) {
        activeSource_ = withCurrentWindowFrame(*activeSource_);
    }
    if (attempt.givenSource) {
        activeSource_ = attempt.givenSource;
    }
    const std::optional<CaptureSource> effectiveSource = attempt.givenSource ? attempt.givenSource : activeSource_;

    const std::optional<std::filesystem::path> folder = services_.outputFolder();
    // A missing folder and one that cannot be created both fail as invalidOutputPath.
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
    // The required bytes depend on the aspect ratio's geometry, the source and the frame rate.
    // When less is available, the error carries both numbers.
    if (available < required) throw RecordingException(RecordingError::insufficientDiskSpace(required, available));

    const QString sourceName = effectiveSource ? effectiveSource->displayName() : QStringLiteral("Recording");
    attempt.outputFolder = *folder;
    // The base name comes from the source name and a local time stamp, and is made unique within
    // the folder. Every output file name derives from it.
    attempt.baseName = recording_names::uniqueBaseName(
        *folder, recording_names::baseName(sourceName, fileDateStamp(QDateTime::currentDateTime())));
    outputURL_ = recording_names::mainMovie(*folder, attempt.baseName);
    platform::logLine(QStringLiteral("Recording to: ") + pathText(*outputURL_));

    // The chain waits on this future, so nothing starts capturing before the manifest is saved.
    QFuture<void> created = createRecoveryManifest(effectiveSource, *outputURL_);
    return created;
}

QFuture<void> RecordingCoordinator::startMicrophoneIfAsked(StartAttempt& attempt) {
    DeviceManager& devices = *services_.deviceManager;
    // Without the microphone, its callback is cleared and its capture stopped, so an earlier
    // microphone does not feed this recording.
    if (!attempt.settings.recordMicrophone) {
        devices.microphone().onSampleBuffer = nullptr;
        devices.stopMicrophoneCapture();
        return QtFuture::makeReadyFuture();
    }
    devices.microphone().onSampleBuffer = audioReceiver(&RecordingCoordinator::handleMicrophoneSampleBuffer);
    // The chain waits on this future, and its failure aborts the start.
    return devices.startMicrophoneCapture(devices.selectedAudioDevice());
}

void RecordingCoordinator::startCameraWriter(StartAttempt& attempt) {
    const platform::VideoFrame cameraFrame = CameraBufferStorage::shared().buffer();
    platform::logLine(QStringLiteral("Camera check - settings.enabled: ") +
                      (attempt.settings.cameraOverlay.enabled ? "true" : "false") +
                      QStringLiteral(", bufferExists: ") + (cameraFrame.isValid() ? "true" : "false"));
    // The camera is recorded only when a camera frame is buffered; the overlay setting logged
    // above is not checked.
    if (!cameraFrame.isValid()) return;
    const std::filesystem::path cameraFile = recording_names::cameraMovie(*outputURL_);
    cameraOutputURL_ = cameraFile;
    // The manifest gets the camera path before the encoder starts.
    updateRecoveryManifest([path = pathText(cameraFile)](RecordingRecoveryManifest& manifest) {
        manifest.cameraVideoPath = path;
    });
    int width = kFallbackCameraWidth;
    int height = kFallbackCameraHeight;
    // The buffer is read again for the size; 1280x720 is used when this read finds no frame.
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
        // A camera encoder failure does not stop the start: the encoder and its file are
        // discarded, and recording goes on without the camera.
        discardWriter(encoder);
        cameraOutputURL_.reset();
        return;
    }
    // Kept in the attempt so undoFailedStart can remove and discard it.
    attempt.cameraEncoder = encoder;
    writers_->setCamera(encoder);
    platform::logLine(QStringLiteral("Camera recording to: ") + pathText(cameraFile));
}

void RecordingCoordinator::startCaptureForRecording(StartAttempt& attempt) {
    // iOS route state is dropped for non-iOS sources, and dual-recording state is reset on every
    // start.
    if (!isIOSDevice(activeSource_)) clearIOSRoute();
    isDualRecording_ = false;
    macScreenOutputURL_.reset();
    dualRecordingMacDisplayID_.reset();

    const RecordingSettings& settings = attempt.settings;
    if (auto* device = activeSource_ ? activeSource_->as<CaptureSource::IosDevice>() : nullptr) {
        startIOSCaptureForRecording(attempt, *device);
        return;
    }
    // While previewing, a window whose capture size changed falls through to a fresh capture of
    // activeSource_. Otherwise the preview capture is kept.
    if (attempt.wasPreviewing && activeSource_ && captureSizeDiffers(*activeSource_)) {
        // The previewed window changed size: it is recorded at its size now.
        attempt.givenSource = activeSource_;
    } else if (attempt.wasPreviewing) {
        // The preview's capture goes on as it is and becomes the recording.
        if (settings.recordSystemAudio) {
            installAudioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer);
        } else {
            services_.screenCapture->setOnAudioFrame(nullptr);
        }
        return;
    }
    // iOS device callbacks are cleared so only screen capture feeds the handlers.
    services_.deviceManager->iosDevice().onVideoFrame = nullptr;
    services_.deviceManager->iosDevice().onAudioSampleBuffer = nullptr;
    installFrameReceiver(&RecordingCoordinator::handleVideoSampleBuffer);
    if (settings.recordSystemAudio) {
        installAudioReceiver(&RecordingCoordinator::handleSystemAudioSampleBuffer);
    } else {
        services_.screenCapture->setOnAudioFrame(nullptr);
    }
    // A fresh capture needs a source in the attempt; activeSource_ alone is not enough, and the
    // start fails with captureNotStarted.
    if (!attempt.givenSource) throw RecordingException(RecordingError::captureNotStarted());
    startMacSourceCapture(*attempt.givenSource, settings);
}

void RecordingCoordinator::startIOSCaptureForRecording(StartAttempt& attempt, const CaptureSource::IosDevice& device) {
    const RecordingSettings& settings = attempt.settings;
    DeviceManager& devices = *services_.deviceManager;
    ScreenCaptureManager& capture = *services_.screenCapture;
    const bool audio = settings.recordSystemAudio;

    // Dual recording needs screen capture for the Mac display, so a mirroring route is stopped.
    // The attempt then continues as not previewing and returns to idle on failure.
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
            // The display is looked up by id among the available screens. If none matches, dual
            // recording stays off and only the device is recorded.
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
            // In dual mode the main writer records the iOS device movie and the Mac screen gets
            // its own file; the manifest is updated with both paths.
            outputURL_ = recording_names::iosDeviceMovie(attempt.outputFolder, attempt.baseName);
            updateRecoveryManifest([main = pathText(*outputURL_),
                                    mac = pathText(*macScreenOutputURL_)](RecordingRecoveryManifest& manifest) {
                manifest.mainVideoPath = main;
                manifest.macScreenVideoPath = mac;
            });
            // Screen frames and audio now go to the Mac screen handlers. The flag lets undo stop
            // this capture.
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
            // A preview on the mirroring route keeps it while the window can still be found, and
            // otherwise switches to direct capture.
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
        // The device session is restarted only when its audio inclusion differs from what the
        // settings want.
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
        // Dual recording takes the direct route because screen capture now serves the Mac display;
        // false leaves that capture running.
        startDirectIOSDeviceCapture(device.uniqueID, audio, false);
        return;
    }
    startIOSCapture(device, settings, audio);
}

// Opening the encoder takes tens of milliseconds: when the size of the frames
// to come is known (a screen capture delivers one size), the main writer is
// started before the recording begins, so that no first frame waits for it.
// Otherwise, or when the first frame has another size, the first frame makes it.
QFuture<void> RecordingCoordinator::prepareMainWriter() {
    const std::optional<QSize> size = services_.screenCapture->streamFrameSize();
    // The main writer is left for the first frame when the stream size or output is unknown, for
    // an iOS source, and in dual mode.
    if (!size || !outputURL_ || isIOSDevice(activeSource_) || isDualRecording_) return QtFuture::makeReadyFuture();
    // Runs on a pool thread with copies of the inputs. The captured writers pointer makes the
    // result land in this attempt's writers even if writers_ is replaced later.
    return QtConcurrent::run([writers = writers_, url = *outputURL_, settings = currentSettings_, size = *size] {
        RecordingWriters::Main main;
        try {
            startMainWriter(main, url, settings, size.width(), size.height());
        } catch (const std::exception& error) {
            // A failure is only logged, and the future finishes normally, so the start goes on
            // without a prepared main writer.
            platform::logLine(QStringLiteral("Failed to start delayed video encoder: ") + errorDescription(error));
            // startMainWriter leaves the encoder in main when it throws, so the encoder can be
            // discarded here.
            discardWriter(std::move(main.encoder));
            return;
        }
        writers->setMain(std::move(main));
    });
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
        // The session gets a snapshot of the config and the same writers_ the start filled.
        session_ = std::make_shared<RecordingSession>(std::move(config), writers_);
    }
    // All four event trackers are reset, so the new recording starts with fresh tracking state.
    mouseEventTracker_.reset();
    keyboardEventTracker_.reset();
    macMouseEventTracker_.reset();
    macKeyboardEventTracker_.reset();
    setLifecycleState(State::recording);
    recordingStartTime_ = QDateTime::currentDateTimeUtc();
    // The highlight is shown only for non-iOS sources, when the preference is on and the geometry
    // gives a rectangle.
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
    // The microphone is stopped only if this attempt started it and isRecording_ is false.
    if (attempt.microphoneStarted && !isRecording_) {
        devices.microphone().onSampleBuffer = nullptr;
        devices.stopMicrophoneCapture();
    }
    // What the start began for this recording alone ends with it.
    if (lifecycleState_ == State::preparing) {
        discardWriter(writers_->main().encoder);
        writers_->setMain({});
    }
    if (attempt.cameraEncoder) {
        // The camera leaves the shared writers before its encoder and file are discarded.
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
    // The manifest is cleared, and the lifecycle returns to previewing or idle, only while still
    // preparing.
    if (lifecycleState_ == State::preparing) {
        (void)clearRecoveryManifest();
        setLifecycleState(attempt.returnState);
    }
}

}  // namespace kestrova
