/*
 * Finishes a recording stop as a chain of continuations on the coordinator's thread.
 * finishCameraWriter waits for the camera writer, or skips it when there is none. complete then
 * stops the captures, clears the coordinator's capture fields and the microphone, and mixes the
 * audio when needed. finishWithResult picks the movie to report, and settle resolves the promise.
 * Each continuation keeps the StopRun alive through shared_from_this. settle either deletes the
 * files when cancelling, fails with the recovery manifest kept, or clears the manifest and
 * publishes the result URLs to AppState.
 */
#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/log.h"
#include "recording/audio_mixdown.h"
#include "recording/recording_coordinator_stop.h"
#include "recording/recording_error.h"
#include "recording/stop_error_text.h"
#include "records/app_state.h"

#include <QFile>

#include <algorithm>
#include <system_error>

namespace kestrova {

namespace {

using State = RecordingCoordinator::RecordingLifecycleState;
using OptionalURL = std::optional<std::filesystem::path>;

QString pathText(const OptionalURL& url) {
    // A missing path prints as "nil" in log lines.
    return url ? QFile::decodeName(url->c_str()) : QStringLiteral("nil");
}

// Removes the movie and its mouse and keyboard side files. Errors, such as a file that was never
// written, are ignored, so one missing file does not stop the others from being removed.
void removeRecordingFile(const std::filesystem::path& movie) {
    std::error_code ignored;
    std::filesystem::remove(movie, ignored);
    std::filesystem::remove(MouseTrackData::sideFileURL(movie), ignored);
    std::filesystem::remove(KeyboardTrackData::sideFileURL(movie), ignored);
}

}  // namespace

void RecordingCoordinator::StopRun::finishCameraWriter() {
    RecordingCoordinator& c = coordinator;
    std::shared_ptr<VideoEncoder> camera = released->cameraEncoder;
    // Without a camera writer, the stop goes straight on to complete.
    if (!camera) {
        complete();
        return;
    }
    c.runWithStopTimeout(camera, QStringLiteral("camera recording"))
        .then(&c, [self = shared_from_this()](QFuture<OptionalURL> done) {
            try {
                // result() rethrows the stop's exception, which includes a time-out from
                // runWithStopTimeout, into the catch below.
                self->cameraResult = done.result();
                platform::logLine(QStringLiteral("Camera encoder stopped. Output: ") + pathText(self->cameraResult));
            } catch (...) {
                // The camera's failure is reported but never fails the stop.
                platform::logLine(QStringLiteral("Camera encoder stop failed: ") +
                                  stopErrorText(std::current_exception()));
            }
            // The encoder is released, and complete runs, whether the camera's stop succeeded or
            // failed.
            self->released->cameraEncoder.reset();
            self->complete();
        });
}

QFuture<void> RecordingCoordinator::StopRun::stopCaptures(bool stopMacDisplay) {
    RecordingCoordinator& c = coordinator;
    ScreenCaptureManager& capture = *c.services_.screenCapture;
    DeviceManager& devices = *c.services_.deviceManager;
    const bool iosDevice = c.activeSource_ && c.activeSource_->as<CaptureSource::IosDevice>();
    // A Mac source only needs its screen capture stopped.
    if (!iosDevice) return capture.stopCapture();
    QFuture<void> deviceStopped;
    // In the mirroring-window route the device is seen through a screen capture, so that capture
    // stops first and the device capture after it. The other route stops the device at once and
    // returns a ready future.
    if (c.iosDeviceCaptureRoute_ == IOSDeviceCaptureRoute::mirroringWindow) {
        deviceStopped = capture.stopCapture().then(&c, [&devices] { devices.stopIOSDeviceCapture(); });
    } else {
        devices.stopIOSDeviceCapture();
        deviceStopped = QtFuture::makeReadyFuture();
    }
    if (!stopMacDisplay) return deviceStopped;
    // The Mac display's capture ends whether or not its writer produced a movie.
    return deviceStopped.then(&c, [&capture] { return capture.stopCapture(); }).unwrap();
}

void RecordingCoordinator::StopRun::clearCaptureFields() {
    RecordingCoordinator& c = coordinator;
    c.clearIOSRoute();
    c.activeSource_.reset();
    // writers_ is reset under sessionMutex_, the lock the coordinator's frameCount and encoder
    // accessors read it under.
    std::lock_guard lock(c.sessionMutex_);
    // The track indexes and writers of this recording are gone with it.
    c.writers_.reset();
}

void RecordingCoordinator::StopRun::complete() {
    RecordingCoordinator& c = coordinator;
    // dual selects whether the Mac display's capture is stopped as well.
    stopCaptures(dual).then(&c, [self = shared_from_this()] {
        RecordingCoordinator& c = self->coordinator;
        self->clearCaptureFields();
        DeviceManager& devices = *c.services_.deviceManager;
        // The microphone's buffer callback is cleared before its capture stops.
        devices.microphone().onSampleBuffer = nullptr;
        devices.stopMicrophoneCapture();

        // Audio is mixed only for a kept recording that has a main movie and at least two audio
        // tracks. A cancel, a missing movie or a single track gets a ready future instead.
        const bool mix = !self->cancelling && self->mainResult && self->mainAudioTrackCount >= 2;
        QFuture<void> mixed =
            mix ? RecordingAudioTrackMixer::mixDownAudioTracks(*self->mainResult) : QtFuture::makeReadyFuture();
        mixed.then(&c, [self, mix](QFuture<void> done) {
            if (mix) {
                try {
                    // waitForFinished rethrows a mixdown failure here. The failure is only logged,
                    // so the multi-track movie is kept and the stop still succeeds.
                    done.waitForFinished();
                    platform::logLine(QStringLiteral("Mixed %1 audio tracks into: ").arg(self->mainAudioTrackCount) +
                                      pathText(self->mainResult));
                } catch (...) {
                    platform::logLine(QStringLiteral("Audio mixdown failed; keeping multi-track recording: ") +
                                      stopErrorText(std::current_exception()));
                }
            }
            self->finishWithResult();
        });
    });
}

void RecordingCoordinator::StopRun::finishWithResult() {
    // A dual recording reports the Mac screen's movie; otherwise the main movie is reported.
    const OptionalURL primary = macScreenResult ? macScreenResult : mainResult;
    if (!primary) {
        // With no movie, the stop fails with the stored stop error, or with encoderFailed when
        // none was stored.
        settle(std::nullopt,
               stopError ? stopError : std::make_exception_ptr(RecordingException(RecordingError::encoderFailed())));
        return;
    }
    settle(primary, nullptr);
}

void RecordingCoordinator::StopRun::deleteRecordingFiles() {
    RecordingCoordinator& c = coordinator;
    for (const std::filesystem::path& movie : recordingMovies) removeRecordingFile(movie);
    // A writer still finishing after its time-out would bring its movie back.
    for (const auto& [finishing, movie] : c.lateWriterFinishes_) {
        // Only late finishes for this recording's movies are followed. When such a writer
        // completes, its movie and side files are removed again.
        if (std::find(recordingMovies.begin(), recordingMovies.end(), movie) == recordingMovies.end()) continue;
        QFuture<void>(finishing).then(&c, [movie = movie] { removeRecordingFile(movie); });
    }
}

void RecordingCoordinator::StopRun::settle(OptionalURL result, std::exception_ptr error) {
    RecordingCoordinator& c = coordinator;
    // A cancel deletes every movie and the recovery manifest, then resolves with no URL rather
    // than an error, whatever the writers produced.
    if (cancelling) {
        deleteRecordingFiles();
        c.clearRecoveryManifest().then(&c, [self = shared_from_this()] {
            self->coordinator.setLifecycleState(State::idle);
            self->promise.addResult(OptionalURL());
            self->promise.finish();
        });
        return;
    }
    if (error && !result) {
        // No movie came out: the manifest stays, so the next launch reports
        // whatever the writers left on disk.
        c.setLifecycleState(State::idle);
        promise.setException(error);
        promise.finish();
        return;
    }
    // Once the manifest is gone the recording can no longer pass for an interrupted one.
    c.clearRecoveryManifest().then(&c, [self = shared_from_this(), result] {
        RecordingCoordinator& c = self->coordinator;
        c.setLifecycleState(State::idle);
        AppState& state = AppState::shared();
        // A single-source recording clears the Mac and iOS entries. A dual one records the Mac
        // movie as both the last and the Mac recording, and the main movie as the iOS recording.
        if (!self->macScreenResult) {
            state.setLastRecordingURL(self->mainResult);
            state.setLastCameraRecordingURL(self->cameraResult);
            state.setLastMacScreenRecordingURL(std::nullopt);
            state.setLastIOSDeviceRecordingURL(std::nullopt);
        } else {
            state.setLastRecordingURL(self->macScreenResult);
            state.setLastMacScreenRecordingURL(self->macScreenResult);
            state.setLastIOSDeviceRecordingURL(self->mainResult);
            state.setLastCameraRecordingURL(self->cameraResult);
            platform::logLine(QStringLiteral("Dual recording complete - Mac: ") + pathText(self->macScreenResult) +
                              QStringLiteral(", iOS: ") + pathText(self->mainResult));
        }
        // result is the primary movie chosen by finishWithResult.
        self->promise.addResult(result);
        self->promise.finish();
    });
}

}  // namespace kestrova
