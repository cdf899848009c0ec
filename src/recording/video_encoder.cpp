/*
 * Wraps a platform::MovieWriter, created at prepare with fixed low-latency, crash-safe settings,
 * and gates every append on the recording flag, the writer's readiness and a writing session that
 * begins at the first accepted video frame. That frame starts the writer's session under
 * sessionLock_ and fixes its time; audio arriving earlier is discarded. finish clears the
 * recording flag once and turns the writer's completion into the output path or an
 * EncoderException.
 */
#include "recording/video_encoder.h"

#include "platform/core/log.h"
#include "platform/media/media_error.h"
#include "recording/encoder_error.h"

namespace kestrova {

namespace {
constexpr int kAudioSampleRate = 48000;
constexpr int kAudioChannels = 2;
constexpr int64_t kAudioBitrate = 128000;
// libx264's realtime presets keep 1080p60 within two cores.
constexpr const char* kRealtimePreset = "ultrafast";
}  // namespace

VideoEncoder::VideoEncoder(std::filesystem::path outputURL, int videoWidth, int videoHeight, int frameRate,
                           int64_t bitrate, platform::VideoCodec codec)
    : outputURL_(std::move(outputURL)),
      videoWidth_(videoWidth),
      videoHeight_(videoHeight),
      frameRate_(frameRate),
      bitrate_(bitrate),
      codec_(codec) {}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::prepare() {
    platform::MovieWriterSettings settings;
    settings.path = outputURL_;
    settings.width = videoWidth_;
    settings.height = videoHeight_;
    settings.frameRate = frameRate_;
    settings.bitrate = bitrate_;
    settings.codec = codec_;
    settings.preset = kRealtimePreset;
    // A key frame every two seconds: at 30 fps, one every 60 frames, which limits what a crash can
    // cut off the end of the movie.
    settings.keyFrameInterval = 2 * frameRate_;
    settings.frameReordering = false;
    settings.audioSampleRate = kAudioSampleRate;
    settings.audioChannels = kAudioChannels;
    settings.audioBitrate = kAudioBitrate;
    settings.crashSafe = true;
    settings.dropWhenBusy = true;
    assetWriter_ = std::make_unique<platform::MovieWriter>(settings);
}

std::optional<int> VideoEncoder::addAudioInput() {
    // Tracks can only be added after prepare and before start; otherwise this returns nothing.
    if (!assetWriter_ || isRecording_) return std::nullopt;
    try {
        const int index = assetWriter_->addAudioTrack();
        // Indices count from zero, so the count is the newest index plus one; appendAudio rejects
        // any index at or past it.
        audioInputCount_ = index + 1;
        return index;
    } catch (const platform::MediaError& error) {
        platform::logLine(QString("Warning: Audio track refused: ") + error.what());
        return std::nullopt;
    }
}

void VideoEncoder::start() {
    if (!assetWriter_) throw EncoderException(EncoderError::notPrepared);
    try {
        assetWriter_->start();
    } catch (const platform::MediaError& error) {
        throw EncoderException(EncoderError::startFailed, QString::fromUtf8(error.what()));
    }
    {
        std::lock_guard lock(sessionLock_);
        // Cleared before isRecording_ is set, so the first frame appended after this start opens a
        // new session.
        sessionStartTime_.reset();
        sessionStarted_ = false;
    }
    isRecording_ = true;
}

bool VideoEncoder::isReadyForVideo() const { return assetWriter_ && assetWriter_->isReadyForVideo(); }

void VideoEncoder::appendVideo(const platform::VideoFrame& frame) {
    if (!isRecording_ || !assetWriter_ || !frame.isValid()) return;
    if (!assetWriter_->isReadyForVideo()) {
        // Counted here because the writer never sees this frame; stats() adds it to the writer's
        // own dropped count.
        ++framesFoundBusy_;
        return;
    }
    {
        std::lock_guard lock(sessionLock_);
        // Checked and set under the lock so that two threads arriving with a first frame cannot
        // both start the session.
        if (!sessionStarted_) {
            assetWriter_->startSession(frame.time());
            sessionStartTime_ = frame.time();
            sessionStarted_ = true;
        }
    }
    if (frame.width() != videoWidth_ || frame.height() != videoHeight_) {
        // The writer scales such a frame to the track's size.
        platform::logLine(QStringLiteral("Warning: Frame dimensions %1x%2 do not match encoder settings %3x%4")
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(videoWidth_)
                              .arg(videoHeight_));
    }
    assetWriter_->appendVideo(frame);
}

void VideoEncoder::appendAudio(const platform::AudioBuffer& buffer, int trackIndex) {
    bool started;
    {
        std::lock_guard lock(sessionLock_);
        started = sessionStarted_;
    }
    // Audio waits for the first video frame so nothing lands before the movie's time zero.
    if (!isRecording_ || !started) return;
    if (trackIndex < 0 || trackIndex >= audioInputCount_) return;
    if (!assetWriter_->isReadyForAudio()) return;
    assetWriter_->appendAudio(buffer, trackIndex);
}

QFuture<std::filesystem::path> VideoEncoder::finish() {
    // exchange lets only the first finish proceed; a second call, or one before start, gets a
    // future that fails with notRecording.
    if (!isRecording_.exchange(false)) {
        return QtFuture::makeExceptionalFuture<std::filesystem::path>(
            std::make_exception_ptr(EncoderException(EncoderError::notRecording)));
    }
    return assetWriter_->finish().then([url = outputURL_](QFuture<void> done) {
        try {
            // Rethrows the writer's failure, if any, so it can be rewrapped as finishFailed
            // carrying the writer's message.
            done.waitForFinished();
        } catch (const std::exception& error) {
            throw EncoderException(EncoderError::finishFailed, QString::fromUtf8(error.what()));
        }
        return url;
    });
}

std::optional<double> VideoEncoder::sessionStartTime() const {
    std::lock_guard lock(sessionLock_);
    return sessionStartTime_;
}

platform::MovieWriterStats VideoEncoder::stats() const {
    platform::MovieWriterStats stats = assetWriter_ ? assetWriter_->stats() : platform::MovieWriterStats{};
    stats.videoFramesDropped += framesFoundBusy_.load();
    return stats;
}

}  // namespace kestrova
