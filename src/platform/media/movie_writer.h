#pragma once

#include "platform/media/frame.h"
#include "platform/media/movie_container.h"
#include "platform/media/video_transform.h"

#include <QFuture>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kestrova::platform {

enum class VideoCodec { h264, hevc };

struct MovieWriterSettings {
    std::filesystem::path path;
    MovieContainer container = MovieContainer::mp4;
    int width = 0;
    int height = 0;
    int frameRate = 30;
    int64_t bitrate = 8'000'000;       // average video bits per second
    VideoCodec codec = VideoCodec::h264;
    QString preset = "ultrafast";      // libx264 / libx265 preset
    QString profile;                   // encoder profile ("high"); empty: the encoder's choice
    int keyFrameInterval = 0;          // frames between key frames at most; 0 means two seconds
    bool frameReordering = false;      // B-frames
    // Threads of the video encoder, each encoding a frame of its own with the
    // memory of several frames; 0: the encoder's own choice (for libx264 one
    // and a half per processor).
    int encoderThreads = 0;
    // The encoder's threads share each frame, a slice each, instead of
    // encoding frames of their own: no more memory than one thread's.
    bool slicedEncoderThreads = false;
    // libx264's threads that choose frame types ahead of the encoding
    // threads, each looking at a band of every frame; 0: its own choice (one
    // up to eleven frame threads).
    int encoderLookaheadThreads = 0;
    VideoTransform transform;          // display matrix of the video track

    int audioSampleRate = 48000;
    int audioChannels = 2;
    int64_t audioBitrate = 128'000;

    // While writing, the file is a fragmented MP4 with a fragment at every key
    // frame, so a killed process leaves a movie that plays up to its last
    // fragment; finishing rewrites it into a plain MP4 (one sequential copy of
    // the file: about 0.3-0.6 s per minute of 1080p60 at 80 Mbit/s here).
    // MP4 only: a QuickTime movie is always written plain.
    bool crashSafe = true;
    // Real-time sources: a full queue drops the buffer. Otherwise (export) an
    // append waits until the worker has room.
    bool dropWhenBusy = true;
    int videoQueueCapacity = 8;
    // Buffers, not seconds: a sound server may hand on 2.5 ms at a time, and
    // a second of audio held while the video encoder catches up costs little.
    int audioQueueCapacity = 1024;
};

// Counters of a writer, readable at any time.
struct MovieWriterStats {
    int64_t videoFramesAccepted = 0;
    int64_t videoFramesDropped = 0;   // refused because the queue was full
    int64_t videoFramesEncoded = 0;
    int64_t audioBuffersDropped = 0;
};

// Writes one MP4 or QuickTime movie: one video track (H.264, or HEVC tagged
// "hvc1") and any number of AAC audio tracks. The video track is tagged with
// what its pixels are: the X server's and the renderers' sRGB, so BT.709
// primaries, transfer and matrix. Conversion, encoding and muxing run on the writer's own worker
// thread behind a bounded queue, so appends never wait for an encoder (unless
// dropWhenBusy is off). BGRA or NV12 frames of any size are converted (and
// scaled when needed) to the track's size.
//
// Order: construct (opens the file), addAudioTrack*, start, startSession,
// append* from any threads, finish.
class MovieWriter {
public:
    // Removes any file at settings.path and creates the new one; throws
    // MediaError when it cannot (for example when the folder does not exist).
    explicit MovieWriter(MovieWriterSettings settings);
    // Stops the worker; an unfinished movie is closed as it is (without the
    // final rewrite), so it stays playable. Safe inside a continuation of
    // finish(), which runs on the worker thread.
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    const MovieWriterSettings& settings() const;

    // Adds an AAC track before start; returns its index (0, 1, ...). Throws MediaError.
    int addAudioTrack();
    int audioTrackCount() const;

    // Opens the encoders, writes the header and starts the worker. Throws MediaError.
    void start();

    // Time zero of the movie, in the time of the appended buffers. Buffers
    // appended before the session starts are dropped.
    void startSession(double time);
    bool sessionStarted() const;

    // Whether an append would find room in the queue now.
    bool isReadyForVideo() const;
    bool isReadyForAudio() const;

    // Queue a buffer; false when it was dropped (no session, queue full,
    // finishing, or the writer failed). Safe from any thread.
    bool appendVideo(const VideoFrame& frame);
    bool appendAudio(const AudioBuffer& buffer, int track);

    // Drains the queue, flushes the encoders, completes the file (plain MP4)
    // on the worker thread. The future fails with MediaError when writing
    // failed at any point; the file then holds what was written before.
    // Calling it again returns the same future.
    QFuture<void> finish();

    MovieWriterStats stats() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kestrova::platform
