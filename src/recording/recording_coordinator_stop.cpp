#include "recording/recording_coordinator_stop.h"

#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/log.h"
#include "recording/recording_coordinator_internal.h"
#include "recording/recording_error.h"
#include "recording/stop_error_text.h"
#include "records/app_state.h"

#include <QFile>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

using State = RecordingCoordinator::RecordingLifecycleState;
using OptionalURL = std::optional<std::filesystem::path>;

QString pathText(const OptionalURL& url) {
    return url ? QFile::decodeName(url->c_str()) : QStringLiteral("nil");
}

bool isTimeOut(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const RecordingException& e) {
        return e.error().kind() == RecordingError::Kind::stopTimedOut;
    } catch (...) {
        return false;
    }
}

// The outcome of a writer's race, handed to `use` on the main thread.
template <typename Use>
void onOutcome(QFuture<OptionalURL> race, QObject* context, Use use) {
    race.then(context, [use = std::move(use)](QFuture<OptionalURL> done) mutable {
        OptionalURL url;
        std::exception_ptr error;
        try {
            url = done.result();
        } catch (...) {
            error = std::current_exception();
        }
        use(std::move(url), error);
    });
}

}  // namespace

QFuture<void> stopTrackersAndWriteSideFiles(std::unique_ptr<MouseEventTracking> mouse,
                                            std::unique_ptr<KeyboardEventTracker> keyboard, const OptionalURL& movie,
                                            bool macScreen) {
    // Trackers stop on the main thread; the data is written off it.
    std::optional<MouseTrackData> mouseData;
    std::optional<KeyboardTrackData> keyboardData;
    if (mouse) mouseData = mouse->stopTracking();
    if (keyboard) keyboardData = keyboard->stopTracking();
    if (!movie || (!mouseData && !keyboardData)) return QtFuture::makeReadyFuture();
    const QString mac = macScreen ? QStringLiteral("Mac ") : QString();
    return QtConcurrent::run([mouseData = std::move(mouseData), keyboardData = std::move(keyboardData), movie = *movie,
                              mac] {
        if (mouseData) {
            const std::filesystem::path file = MouseTrackData::sideFileURL(movie);
            try {
                mouseData->write(file);
                platform::logLine((mac.isEmpty() ? QStringLiteral("Mouse") : mac + QStringLiteral("mouse")) +
                                  QStringLiteral(" tracking data saved to: ") + QFile::decodeName(file.c_str()));
            } catch (const std::exception& error) {
                platform::logLine(QStringLiteral("Failed to save ") + mac + QStringLiteral("mouse tracking data: ") +
                                  QString::fromUtf8(error.what()));
            }
        }
        if (keyboardData) {
            const std::filesystem::path file = KeyboardTrackData::sideFileURL(movie);
            try {
                keyboardData->write(file);
                platform::logLine((mac.isEmpty() ? QStringLiteral("Keyboard") : mac + QStringLiteral("keyboard")) +
                                  QStringLiteral(" tracking data saved to: ") + QFile::decodeName(file.c_str()));
            } catch (const std::exception& error) {
                platform::logLine(QStringLiteral("Failed to save ") + mac + QStringLiteral("keyboard tracking data: ") +
                                  QString::fromUtf8(error.what()));
            }
        }
    });
}

// The coordinator's entry points: stop and cancel.

QFuture<OptionalURL> RecordingCoordinator::stopRecording() {
    if (lifecycleState_ != State::recording && lifecycleState_ != State::paused) {
        return QtFuture::makeReadyFuture(OptionalURL());
    }
    return std::make_shared<StopRun>(*this, false)->begin();
}

QFuture<void> RecordingCoordinator::cancelRecording() {
    if (lifecycleState_ != State::recording && lifecycleState_ != State::paused) return QtFuture::makeReadyFuture();
    return std::make_shared<StopRun>(*this, true)->begin().then([](QFuture<OptionalURL> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            // A cancelled recording has nothing left to report.
        }
    });
}

QFuture<OptionalURL> RecordingCoordinator::runWithStopTimeout(std::shared_ptr<VideoEncoder> writer,
                                                              const QString& label) {
    if (!writer) return QtFuture::makeReadyFuture(OptionalURL());
    auto promise = std::make_shared<QPromise<OptionalURL>>();
    promise->start();
    // Both outcomes arrive on the main thread; the first one answers.
    auto settled = std::make_shared<bool>(false);
    QFuture<std::filesystem::path> finishing;
    try {
        finishing = writerFinish_ ? writerFinish_(*writer) : writer->finish();
    } catch (...) {
        finishing = QtFuture::makeExceptionalFuture<std::filesystem::path>(std::current_exception());
    }
    // A future takes one continuation: this one, which also keeps the writer
    // alive until its finish has completed. Whoever waits for a late finish
    // waits for this continuation.
    QFuture<void> finished =
        finishing.then(this, [promise, settled, writer, label](QFuture<std::filesystem::path> done) {
        if (*settled) {
            // The stop went on without this writer; its movie is what it left.
            platform::logLine(QStringLiteral("Warning: ") + label + QStringLiteral(" finished after its stop time-out: ") +
                              QFile::decodeName(writer->outputURL().c_str()));
            return;
        }
        *settled = true;
        try {
            promise->addResult(OptionalURL(done.result()));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    const int timeout = int(std::clamp(std::llround(encoderStopTimeoutSeconds_ * 1000.0), 0LL, (long long)INT32_MAX));
    QTimer::singleShot(timeout, this, [this, promise, settled, finished, label, movie = writer->outputURL()] {
        if (*settled) return;
        *settled = true;
        // The finish cannot be interrupted: it goes on in the background and
        // its movie stays on disk.
        std::erase_if(lateWriterFinishes_, [](const auto& late) { return late.first.isFinished(); });
        lateWriterFinishes_.emplace_back(finished, movie);
        promise->setException(std::make_exception_ptr(RecordingException(RecordingError::stopTimedOut(label))));
        promise->finish();
    });
    return promise->future();
}

// The stop itself, one step after another.

QFuture<OptionalURL> RecordingCoordinator::StopRun::begin() {
    RecordingCoordinator& c = coordinator;
    promise.start();
    for (const auto& movie : {c.outputURL_, c.cameraOutputURL_, c.macScreenOutputURL_}) {
        if (movie) recordingMovies.push_back(*movie);
    }
    ScreenCaptureManager& capture = *c.services_.screenCapture;
    DeviceManager& devices = *c.services_.deviceManager;
    // Sound held back while its timing is told apart is the end of the
    // recording's sound: it reaches the writer while it still takes sound.
    capture.handOnHeldAudio();
    devices.microphone().handOnHeldSound();

    c.setLifecycleState(State::stopping);
    if (c.highlight_) c.highlight_->hideHighlight();

    capture.setOnFrame(nullptr);
    capture.setOnAudioFrame(nullptr);
    devices.iosDevice().onVideoFrame = nullptr;
    devices.iosDevice().onAudioSampleBuffer = nullptr;
    devices.microphone().onSampleBuffer = nullptr;

    c.stopDurationTimer();
    AppState::shared().stopRecordingTimer();

    frameCount = c.frameCount();
    c.updateRecoveryManifest([count = frameCount](RecordingRecoveryManifest& manifest) {
        manifest.status = RecordingRecoveryManifest::Status::stopping;
        manifest.frameCount = count;
    });
    platform::logLine(QStringLiteral("Stopping recording. Frames captured: %1").arg(frameCount));

    QFuture<OptionalURL> result = promise.future();
    c.releaseRecording().then(&c, [self = shared_from_this()](std::shared_ptr<ReleasedRecording> released) {
        self->released = released ? std::move(released) : std::make_shared<ReleasedRecording>();
        self->afterRelease();
    });
    return result;
}

void RecordingCoordinator::StopRun::afterRelease() {
    RecordingCoordinator& c = coordinator;
    // No capture thread changes the count or the writers any more: a frame
    // that was on its way when the stop began is counted now.
    frameCount = c.frameCount();
    {
        std::lock_guard lock(c.sessionMutex_);
        if (c.writers_) {
            const RecordingWriters::Main main = c.writers_->main();
            mainAudioTrackCount = int(main.systemAudioTrack.has_value()) + int(main.microphoneTrack.has_value());
        }
    }
    if (frameCount == 0 && !released->macScreenEncoder) {
        exitWithoutFrames();
    } else {
        finishMainWriter();
    }
}

void RecordingCoordinator::StopRun::exitWithoutFrames() {
    RecordingCoordinator& c = coordinator;
    platform::logLine(QStringLiteral("Warning: No frames were recorded"));
    // A main writer started before the first frame holds no frame: it goes with
    // its file, before the stop or cancel reports that it is over.
    discardedMainWriter = coordinator_internal::discardWriter(std::move(released->videoEncoder));
    // A dual recording's Mac display capture ends here too.
    stopCaptures(c.isDualRecording_).then(&c, [self = shared_from_this()] {
        RecordingCoordinator& c = self->coordinator;
        self->clearCaptureFields();
        // Nothing was tracked without a frame; whatever a late frame started is dropped.
        (void)stopTrackersAndWriteSideFiles(std::move(self->released->mouseEventTracker),
                                            std::move(self->released->keyboardEventTracker), std::nullopt, false);
        onOutcome(c.runWithStopTimeout(self->released->cameraEncoder, QStringLiteral("camera recording")), &c,
                  [self](OptionalURL, std::exception_ptr) {
                      RecordingCoordinator& c = self->coordinator;
                      self->released->cameraEncoder.reset();
                      DeviceManager& devices = *c.services_.deviceManager;
                      devices.microphone().onSampleBuffer = nullptr;
                      devices.stopMicrophoneCapture();
                      // Nothing was recorded, so there is nothing to report at the next launch.
                      self->discardedMainWriter.then(&c, [self] {
                          RecordingCoordinator& c = self->coordinator;
                          c.clearRecoveryManifest().then(&c, [self] {
                              self->settle(std::nullopt, std::make_exception_ptr(RecordingException(
                                                             RecordingError::noFramesRecorded())));
                          });
                      });
                  });
    });
}

void RecordingCoordinator::StopRun::finishMainWriter() {
    RecordingCoordinator& c = coordinator;
    std::shared_ptr<VideoEncoder> main = released->videoEncoder;
    // A main writer that never started (its start failed at the first frame) is absent.
    if (main && !main->isRecording()) main.reset();
    onOutcome(c.runWithStopTimeout(main, QStringLiteral("main recording")), &c,
              [self = shared_from_this(), main](OptionalURL url, std::exception_ptr error) {
                  OptionalURL sideFileMovie;
                  if (error) {
                      platform::logLine(QStringLiteral("Encoder stop failed: ") + stopErrorText(error));
                      self->mainError = error;
                      // A writer that outlasted the time-out still leaves its movie:
                      // the pointer and keystrokes go beside it.
                      if (isTimeOut(error)) sideFileMovie = main->outputURL();
                  } else {
                      platform::logLine(QStringLiteral("Encoder stopped successfully. Output: ") + pathText(url));
                      self->mainResult = url;
                      sideFileMovie = url;
                  }
                  self->released->videoEncoder.reset();
                  stopTrackersAndWriteSideFiles(std::move(self->released->mouseEventTracker),
                                                std::move(self->released->keyboardEventTracker), sideFileMovie, false)
                      .then(&self->coordinator, [self] { self->finishMacScreenWriter(); });
              });
}

void RecordingCoordinator::StopRun::finishMacScreenWriter() {
    RecordingCoordinator& c = coordinator;
    std::shared_ptr<VideoEncoder> mac = c.isDualRecording_ ? released->macScreenEncoder : nullptr;
    onOutcome(c.runWithStopTimeout(mac, QStringLiteral("computer screen recording")), &c,
              [self = shared_from_this(), mac](OptionalURL url, std::exception_ptr error) {
                  OptionalURL sideFileMovie;
                  self->stopError = self->mainError;
                  if (error) {
                      if (!self->stopError) self->stopError = error;
                      platform::logLine(QStringLiteral("Mac screen encoder stop failed: ") + stopErrorText(error));
                      if (isTimeOut(error)) sideFileMovie = mac->outputURL();
                  } else if (mac) {
                      platform::logLine(QStringLiteral("Mac screen encoder stopped. Output: ") + pathText(url));
                      self->macScreenResult = url;
                      sideFileMovie = url;
                  }
                  if (mac) self->released->macScreenEncoder.reset();
                  stopTrackersAndWriteSideFiles(std::move(self->released->macMouseEventTracker),
                                                std::move(self->released->macKeyboardEventTracker), sideFileMovie,
                                                true)
                      .then(&self->coordinator, [self] { self->handOver(); });
              });
}

void RecordingCoordinator::StopRun::handOver() {
    RecordingCoordinator& c = coordinator;
    dual = c.isDualRecording_;
    c.isDualRecording_ = false;
    c.dualRecordingMacDisplayID_.reset();
    finishCameraWriter();
}

}  // namespace kestrova
