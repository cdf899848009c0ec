/*
 * Carries captured buffers from the capture threads into the recording's writers. Each handler
 * first checks `appending_`, takes the current session, and holds that session's mutex for its
 * buffer kind while appending, so a release can wait for in-flight buffers to finish. The main
 * writer and its trackers are made at the first recorded frame, sized to that frame. The
 * Mac-screen writer of a dual recording is made lazily and retried at most once per
 * `macScreenWriterRetryInterval`. Microphone audio waits until the video session start has been
 * noted.
 */
#include "recording/recording_coordinator.h"

#include "capture/camera_buffer_storage.h"
#include "capture/device_mouse_event_tracker.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "recording/recording_coordinator_internal.h"

namespace kestrova {

using namespace coordinator_internal;

namespace {

// The path of a buffer kind held for one buffer. On the main thread the
// handler never waits for a capture thread: a busy path drops the buffer.
std::unique_lock<std::mutex> lockPath(std::mutex& path) {
    // With try_to_lock the lock may be empty, and every caller checks `owns_lock()` and drops the
    // buffer. Capture threads block until the path is free.
    if (platform::isMainThread()) return std::unique_lock(path, std::try_to_lock);
    return std::unique_lock(path);
}

}  // namespace

platform::VideoFrame RecordingCoordinator::mirroringCroppedFrame(const platform::VideoFrame& frame) {
    // The detection runs on a copy, so the main thread never waits for it.
    MirroringCropState state = mirroringCropState();
    const std::optional<QRectF> crop = mirroringInnerFrameCropRect(frame, state);
    {
        std::lock_guard lock(mirroringCropMutex_);
        // The result is written back only if the capture rect is still the one the copy was taken
        // with; if the route moved to another window meanwhile, the stale detection is dropped.
        if (mirroringCrop_.windowCaptureRect == state.windowCaptureRect) mirroringCrop_ = state;
    }
    // With no crop found, or a crop that fails, the uncropped frame goes on rather than no frame.
    if (!crop) return frame;
    if (auto cropped = cropPixelBuffer(frame, *crop)) return *cropped;
    return frame;
}

void RecordingCoordinator::handleVideoSampleBuffer(const platform::VideoFrame& delivered) {
    const platform::VideoFrame frame = mirroringRouteActive_.load() ? mirroringCroppedFrame(delivered) : delivered;
    // The preview gets every frame, cropped on the mirroring route, before the appending check, so
    // it keeps updating while previewing or paused.
    previewMailbox_->post(frame);
    if (!appending_.load()) return;
    const std::shared_ptr<RecordingSession> session = currentSession();
    if (!session) return;
    auto path = lockPath(session->videoPath);
    if (!path.owns_lock()) return;
    // The start is noted before the validity check, so a frame that carries no valid pixels still
    // counts here; the microphone handler waits on `videoSessionStart()`.
    session->writers->noteVideoSessionStart(frame.time());
    if (!frame.isValid()) return;

    // The writer prepared by the start may not match the real frame: prepared at 1920x1080 but
    // first frame 1280x720, it is discarded and a new one is made at 1280x720. The tracker time
    // origin is this frame's time.
    if (session->writers->frameCount == 0) {
        platform::logLine(QStringLiteral("First recording frame: %1x%2").arg(frame.width()).arg(frame.height()));
        const std::shared_ptr<VideoEncoder> prepared = session->writers->main().encoder;
        if (prepared && (prepared->videoWidth() != frame.width() || prepared->videoHeight() != frame.height())) {
            discardWriter(prepared);
            session->writers->setMain({});
        }
        // If this start fails, the failed writer is kept as main, and `frameCount` still rises
        // below, so this branch never runs twice.
        if (!session->writers->main().encoder) initializeDelayedEncoder(*session, frame.width(), frame.height());
        startTrackers(session, frame.width(), frame.height(), false, frame.time());
    }
    if (auto encoder = session->writers->main().encoder) encoder->appendVideo(frame);
    // The camera movie takes the latest stored camera buffer, retimed to this screen frame, so
    // both movies share one timeline; nothing is appended before the camera has delivered.
    if (auto camera = session->writers->camera()) {
        platform::VideoFrame cameraFrame = CameraBufferStorage::shared().buffer();
        if (cameraFrame.isValid()) {
            cameraFrame.setTime(frame.time());
            camera->appendVideo(cameraFrame);
        }
    }
    // Counted even when no main writer took the frame. The manifest is refreshed at frames 1, 60,
    // 120 and so on.
    const int64_t count = ++session->writers->frameCount;
    if (count == 1 || count % manifestRefreshInterval == 0) refreshManifestFrameCount(count);
}

void RecordingCoordinator::initializeDelayedEncoder(RecordingSession& session, int width, int height) {
    const RecordingSession::Config& config = session.config;
    if (!config.outputURL) {
        platform::logLine(QStringLiteral("Error: No output URL for delayed encoder init"));
        return;
    }
    RecordingWriters::Main main;
    try {
        startMainWriter(main, *config.outputURL, config.settings, width, height);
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
    // The stop must run on the main thread; the guarded pointer skips it if the coordinator is
    // gone by then.
    platform::runOnMain([weak, description] {
        if (!weak) return;
        weak->setError(QStringLiteral("Encoding start failed: ") + description);
        // The recording cannot go on without its movie: stop it, ignoring
        // how the stop ends (the error above is what the user reads).
        weak->stopRecording();
    });
}

void RecordingCoordinator::startTrackers(const std::shared_ptr<RecordingSession>& session, int width, int height,
                                         bool macScreen, double timeOrigin) {
    const RecordingWriters::Main main = session->writers->main();
    // Main-screen trackers start only with a writer that is recording. The Mac-screen call comes
    // only after its writer was set.
    if (!macScreen && (!main.encoder || !main.encoder->isRecording())) return;
    QPointer<RecordingCoordinator> self(this);
    platform::runOnMain([this, self, session, width, height, macScreen, timeOrigin] {
        if (!self || currentSession() != session) return;  // released before the main thread came to it
        const RecordingSession::Config& config = session->config;
        const CaptureGeometry geometry = services_.geometry(config.settings.captureAspectRatio);
        if (macScreen) {
            // Mac-screen trackers are made at most once per session; a later call leaves the
            // running ones alone.
            if (macMouseEventTracker_) return;
            macMouseEventTracker_ = std::make_unique<MouseEventTracker>(
                geometry.macDisplayRecordedRect(config.macDisplayID), width, height);
            macKeyboardEventTracker_ = std::make_unique<KeyboardEventTracker>();
            macMouseEventTracker_->startTracking(timeOrigin);
            macKeyboardEventTracker_->startTracking(timeOrigin);
        } else {
            const auto* device = config.source ? config.source->as<CaptureSource::IosDevice>() : nullptr;
            // An iOS device in a dual recording gets no main trackers: pointer and keys are
            // tracked for the Mac-screen movie.
            if (device && config.isDualRecording) return;
            if (device) {
                std::optional<QRectF> contentRect;
                if (iosDeviceCaptureRoute_ == IOSDeviceCaptureRoute::mirroringWindow) {
                    // On the mirroring route the tracker gets the phone's rect inside the window,
                    // so pointer positions can be mapped onto the cropped frames.
                    contentRect = mirroringCropState().windowCropRect;
                }
                mouseEventTracker_ =
                    std::make_unique<DeviceMouseEventTracker>(width, height, device->name, contentRect);
            } else {
                mouseEventTracker_ = std::make_unique<MouseEventTracker>(geometry.recordedScreenRect(config.source),
                                                                         width, height);
            }
            keyboardEventTracker_ = std::make_unique<KeyboardEventTracker>();
            mouseEventTracker_->startTracking(timeOrigin);
            keyboardEventTracker_->startTracking(timeOrigin);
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
    // The writer is tried only when a Mac-screen URL exists, at most once per second by the
    // monotonic clock: after a failure at t=10.0, frames at 10.5 skip the attempt, a frame at 11.0
    // retries. Frames before a writer exists are not written.
    if (!session->writers->macScreen() && session->config.macScreenOutputURL) {
        const double now = platform::monotonicSeconds();
        if (!session->lastMacScreenWriterAttempt ||
            now - *session->lastMacScreenWriterAttempt >= macScreenWriterRetryInterval) {
            session->lastMacScreenWriterAttempt = now;
            startMacScreenWriter(*session, frame.width(), frame.height());
            if (session->writers->macScreen()) {
                startTrackers(session, frame.width(), frame.height(), true,
                              session->writers->noteMacScreenSessionStart(frame.time()));
            }
        }
    }
    // Noted for each frame, not only the first, before appending.
    session->writers->noteMacScreenSessionStart(frame.time());
    if (auto encoder = session->writers->macScreen()) encoder->appendVideo(frame);
}

void RecordingCoordinator::startMacScreenWriter(RecordingSession& session, int width, int height) {
    const RecordingSession::Config& config = session.config;
    // `writerFrameRate` keeps 24 or 60 and turns any other settings rate into 30; the bitrate
    // follows from the frame's size and that rate.
    const int frameRate = writerFrameRate(config.settings.frameRate);
    const int64_t bitrate = recommendedBitrate(width, height, frameRate);
    platform::logLine(QStringLiteral("Dual Recording - Mac Screen Init: %1x%2 -> %1x%2").arg(width).arg(height));
    auto encoder = std::make_shared<VideoEncoder>(*config.macScreenOutputURL, width, height, frameRate, bitrate);
    try {
        encoder->prepare();
        // The audio input's track number is dropped; Mac-screen audio is appended to track 0
        // below.
        if (config.settings.recordSystemAudio) (void)encoder->addAudioInput();
        encoder->start();
    } catch (const std::exception& error) {
        platform::logLine(QStringLiteral("Failed to start Mac screen encoder: ") + errorDescription(error));
        // No writer is stored on failure, so the next frame after the retry interval tries again.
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
    // Microphone buffers that come before the first video buffer are dropped, so the movie's audio
    // never starts before its video session.
    if (!session->writers->videoSessionStart()) return;
    const RecordingWriters::Main main = session->writers->main();
    if (!main.microphoneTrack || !main.encoder) return;
    // The buffer keeps its own time: it shares the capture clock with the
    // frames, so a microphone that starts late lands late, after silence,
    // not shifted onto the first frame.
    main.encoder->appendAudio(buffer, *main.microphoneTrack);
}

}  // namespace kestrova
