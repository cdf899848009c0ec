#pragma once

#include "platform/media/frame.h"
#include "platform/media/video_frame_reader.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kestrova::platform {

class PlaybackClock;

// Counters of a player's pictures, readable at any time.
struct PlaybackStats {
    int64_t framesPresented = 0;
    int64_t framesDropped = 0;   // decoded or skipped, never shown
    int64_t framesLate = 0;      // shown more than a frame's duration after their time
    size_t queuedBytes = 0;      // pixels held by the queue now
    size_t maxQueuedBytes = 0;   // the most the queue ever held
};

// The pictures of a player: decodes a movie on its own thread into a short
// queue of frames ahead of the player's clock. When the clock runs ahead of
// the decoder (a high rate, a slow machine) it reads on to the clock's time,
// skipping the pictures in between. Seeks are handled in order of arrival;
// one that arrives while another is decoded supersedes it.
class PlayerVideoFeed {
public:
    struct Events {
        // The frame at a seek's time is queued (or the movie has none there).
        std::function<void(uint64_t generation)> seekDone;
        // Opening or decoding failed; the feed then answers seeks at once.
        std::function<void(const std::string& message)> failed;
        // A frame was queued while the clock stood still (paused, or stopped
        // at the end before the decoder caught up): it may be due now.
        std::function<void()> queuedWhileStill;
    };

    PlayerVideoFeed(ReadableFile file, VideoFrameReaderOptions options, const PlaybackClock& clock,
                    int capacity, Events events);
    ~PlayerVideoFeed();
    PlayerVideoFeed(const PlayerVideoFeed&) = delete;
    PlayerVideoFeed& operator=(const PlayerVideoFeed&) = delete;

    // Drops the queue and decodes from the frame shown at `time`; frames of
    // older generations are never handed out after this.
    void seek(uint64_t generation, double time);
    // The clock's rate changed.
    void wake();

    // The latest queued frame of `generation` whose time is at most `time`,
    // taking it and every earlier frame off the queue; none when no new frame
    // is due.
    std::optional<VideoFrame> takeDue(uint64_t generation, double time);
    // The latest queued frame of `generation` whose time is at most `time`,
    // left in the queue: what will be shown then, read ahead of the clock.
    std::optional<VideoFrame> peekDue(uint64_t generation, double time) const;
    // Frames of `generation` stamped at most `time` wait in the queue or are
    // still to be decoded (none is, once a later frame was); false once
    // decoding failed.
    bool hasFramesUpTo(uint64_t generation, double time) const;
    // Every frame of `generation` stamped at most `time` is decoded (the
    // movie ends before it, or a frame at or after it is decoded).
    bool hasDecodedThrough(uint64_t generation, double time) const;

    PlaybackStats stats() const;

private:
    void run();
    void fail(const std::string& message);
    void push(VideoFrame frame);

    const ReadableFile file_;
    const VideoFrameReaderOptions options_;
    const PlaybackClock& clock_;
    const size_t capacity_;
    const Events events_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool failed_ = false;
    bool ended_ = false;
    std::optional<std::pair<uint64_t, double>> seekRequest_;
    uint64_t generation_ = 0;        // the seek the queued frames belong to
    std::deque<VideoFrame> queue_;
    double newestTime_ = -1e300;     // time of the newest frame decoded
    double frameDuration_ = 1.0 / 30;
    PlaybackStats stats_;
    std::thread thread_;
};

}  // namespace kestrova::platform
