/*
 * Wraps the platform video capture stream and, when asked, a capture of the default sink's
 * monitor, and feeds both into one shared output. The constructor builds only the video stream.
 * start() starts video and then creates and starts audio; any failure there calls stop() before
 * rethrowing. stop() first closes the audio gate under its mutex so no further buffer reaches the
 * output. It then runs the audio stop and the wait for video on a pool thread and caches the
 * future, so later calls and the destructor reuse it.
 */
#include "capture/screen_capture_stream.h"

#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_sources.h"

#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

namespace kestrova {

// System audio with a gate that stop() closes at once, before the audio
// thread is joined elsewhere.
struct ScreenCaptureStream::Audio {
    // Stays null until start() creates it, so it is null when audio was not requested or when
    // creating the capture threw.
    std::unique_ptr<platform::AudioCapture> capture;
    std::mutex gate;
    bool open = true;
};

ScreenCaptureStream::ScreenCaptureStream(platform::CaptureTarget target,
                                         platform::CaptureStreamConfiguration configuration, bool capturesAudio,
                                         std::shared_ptr<CaptureStreamOutput> output,
                                         std::function<void(const QString&)> didStop) {
    video_ = std::make_unique<platform::CaptureStream>(
        target, std::move(configuration),
        [output](const platform::VideoFrame& frame) { output->onVideoFrame(frame); },
        [didStop = std::move(didStop)](platform::CaptureStreamError error) {
            // An empty didStop is allowed; the error message is then dropped.
            if (didStop) didStop(platform::captureStreamErrorMessage(error));
        });
    if (capturesAudio) {
        audio_ = std::make_shared<Audio>();
        // The output is kept here only when audio is requested, since only the audio callback
        // needs it later; the video callback already captured its own copy before this move.
        audioOutput_ = std::move(output);
    }
}

ScreenCaptureStream::~ScreenCaptureStream() {
    // A stream never stopped is stopped here; the returned future is not waited on.
    if (!stopped_) stop();
}

void ScreenCaptureStream::start() {
    video_->start();
    if (!audio_) return;
    try {
        audio_->capture = std::make_unique<platform::AudioCapture>(platform::defaultSinkMonitorName());
        // The callback reads `open` under the gate. Once stop() has set it false, a buffer
        // arriving later is dropped, and one being delivered finishes before stop() can take the
        // lock.
        audio_->capture->start([audio = audio_.get(), output = audioOutput_](platform::AudioBuffer buffer) {
            std::lock_guard lock(audio->gate);
            if (audio->open) output->onAudioFrame(buffer);
        });
    } catch (...) {
        // stop() also stops the video started above, so the rethrown exception leaves nothing
        // running.
        stop();
        throw;
    }
}

QFuture<void> ScreenCaptureStream::stop() {
    // Repeat calls return the same future without touching the streams again.
    if (stopped_) return *stopped_;
    QFuture<void> video = video_->stop();
    // A shared copy goes into the background task, so the Audio block outlives this object if the
    // task runs after destruction.
    std::shared_ptr<Audio> audio = audio_;
    if (audio) {
        std::lock_guard lock(audio->gate);
        audio->open = false;
    }
    // Stopping audio and waiting for video happen on a Qt thread-pool thread, so stop() returns
    // without blocking the caller.
    stopped_ = QtConcurrent::run([video, audio]() mutable {
        if (audio && audio->capture) audio->capture->stop();
        video.waitForFinished();
    });
    return *stopped_;
}

void ScreenCaptureStream::handOnHeldAudio() {
    if (audio_ && audio_->capture) audio_->capture->handOnHeldSound();
}

const platform::CaptureStreamConfiguration& ScreenCaptureStream::configuration() const {
    return video_->configuration();
}

platform::CaptureStreamStatistics ScreenCaptureStream::statistics() const { return video_->statistics(); }

}  // namespace kestrova
