#pragma once

#include "platform/media/frame.h"
#include "platform/media/movie_writer.h"

#include <QFuture>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace kestrova {

// Writes one recorded movie while a recording runs: one video track fed with
// the captured frames and zero or more AAC tracks (48 kHz stereo, 128 kbit/s)
// fed with captured audio, in an MP4 file that survives a crash up to its last
// key frame. The engine makes one per movie (screen, camera, Mac screen).
//
// Order: construct, prepare, addAudioInput*, start, appendVideo/appendAudio
// from the capture threads, finish once. The writing session starts at the
// first video frame that is accepted: the movie's time zero is that frame's
// time, and audio before it is not recorded. Appends never wait: a buffer that
// finds the writer's queue full is dropped.
class VideoEncoder {
public:
    VideoEncoder(std::filesystem::path outputURL, int videoWidth, int videoHeight, int frameRate, int64_t bitrate,
                 platform::VideoCodec codec = platform::VideoCodec::h264);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Removes any file at outputURL and creates the writer; throws
    // platform::MediaError when it cannot (for example a missing folder).
    void prepare();
    // Adds an audio track; its index, or nothing when the writer refuses it.
    std::optional<int> addAudioInput();
    // Throws EncoderException (notPrepared, startFailed).
    void start();

    // Whether the writer's queue has room for a frame now; appendVideo drops
    // the frame when it has not.
    bool isReadyForVideo() const;
    void appendVideo(const platform::VideoFrame& frame);
    void appendAudio(const platform::AudioBuffer& buffer, int trackIndex);

    // Completes the movie off the calling thread; the future gives outputURL or
    // fails with EncoderException (notRecording, finishFailed).
    QFuture<std::filesystem::path> finish();

    bool isRecording() const { return isRecording_.load(); }
    std::optional<double> sessionStartTime() const;
    const std::filesystem::path& outputURL() const { return outputURL_; }
    int videoWidth() const { return videoWidth_; }
    int videoHeight() const { return videoHeight_; }
    int frameRate() const { return frameRate_; }
    int64_t bitrate() const { return bitrate_; }
    // The writer's counters; videoFramesDropped counts every frame dropped
    // because the writer was busy. Zero before prepare.
    platform::MovieWriterStats stats() const;

private:
    std::unique_ptr<platform::MovieWriter> assetWriter_;
    int audioInputCount_ = 0;
    std::atomic<int64_t> framesFoundBusy_{0};
    std::atomic<bool> isRecording_{false};
    std::optional<double> sessionStartTime_;
    bool sessionStarted_ = false;
    mutable std::mutex sessionLock_;
    std::filesystem::path outputURL_;
    int videoWidth_;
    int videoHeight_;
    int frameRate_;
    int64_t bitrate_;
    platform::VideoCodec codec_;
};

}  // namespace kestrova
