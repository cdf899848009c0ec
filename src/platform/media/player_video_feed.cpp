/*
 * Runs a decoder thread that fills a bounded queue of frames ahead of the playback clock, while
 * the player's thread takes or peeks at due frames under the same mutex. Requests reach the thread
 * only through fields the mutex guards (a pending seek, the stop flag) and a condition variable;
 * the thread sleeps until the queue has room, a seek arrives, or it must stop. A seek clears the
 * queue and sets the generation, so callers asking with an older generation get nothing. Decoding
 * runs with the lock released, and each result is checked again against a newer seek or a failure
 * before it is queued.
 */
#include "platform/media/player_video_feed.h"

#include "platform/media/media_error.h"
#include "platform/media/playback_clock.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kestrova::platform {

namespace {
// How far ahead of the clock a catching-up read aims: about one decode.
constexpr double kCatchUpLeadSeconds = 0.02;
// The feed catches up by skipping once it is this many frames behind.
constexpr double kFramesBehindBeforeSkipping = 2;
// Slack for comparing frame times, so a frame stamped a rounding error after the asked time still
// counts as due.
constexpr double kSameTime = 1e-6;
}  // namespace

PlayerVideoFeed::PlayerVideoFeed(ReadableFile file, VideoFrameReaderOptions options,
                                 const PlaybackClock& clock, int capacity, Events events)
    : file_(std::move(file)),
      options_(options),
      clock_(clock),
      capacity_(size_t(std::max(capacity, 1))),
      events_(std::move(events)),
      thread_([this] { run(); }) {}

PlayerVideoFeed::~PlayerVideoFeed() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The join comes after the notify, because the thread only leaves its loop once it wakes and
    // sees stopping_.
    thread_.join();
}

void PlayerVideoFeed::seek(uint64_t generation, double time) {
    {
        std::lock_guard guard(mutex_);
        seekRequest_ = {generation, time};
    }
    wake_.notify_all();
}

void PlayerVideoFeed::wake() {
    // Taking the lock orders the wake after a check of the thread that is about to wait.
    { std::lock_guard guard(mutex_); }
    wake_.notify_all();
}

std::optional<VideoFrame> PlayerVideoFeed::takeDue(uint64_t generation, double time) {
    std::optional<VideoFrame> due;
    {
        std::lock_guard guard(mutex_);
        if (generation != generation_ || seekRequest_) return std::nullopt;
        // With frames at 1.00, 1.04 and 1.08 and a time of 1.05, the first two come off: 1.04 is
        // returned and 1.00 counts as dropped.
        while (!queue_.empty() && queue_.front().time() <= time + kSameTime) {
            if (due) ++stats_.framesDropped;
            stats_.queuedBytes -= queue_.front().byteCount();
            due = std::move(queue_.front());
            queue_.pop_front();
        }
        if (!due) return std::nullopt;
        ++stats_.framesPresented;
        // At the default 1/30 s duration, a frame is late once it is shown more than about 0.033 s
        // past its stamp.
        if (time - due->time() > frameDuration_) ++stats_.framesLate;
    }
    // Taking frames frees room in the queue, which can end the decoder's wait.
    wake_.notify_all();
    return due;
}

std::optional<VideoFrame> PlayerVideoFeed::peekDue(uint64_t generation, double time) const {
    std::lock_guard guard(mutex_);
    if (generation != generation_ || seekRequest_) return std::nullopt;
    const auto after = std::find_if(queue_.begin(), queue_.end(),
                                    [time](const VideoFrame& frame) { return frame.time() > time + kSameTime; });
    // No queued frame is due yet.
    if (after == queue_.begin()) return std::nullopt;
    return *std::prev(after);
}

bool PlayerVideoFeed::hasFramesUpTo(uint64_t generation, double time) const {
    std::lock_guard guard(mutex_);
    if (failed_ || generation != generation_ || seekRequest_) return false;
    if (!queue_.empty() && queue_.front().time() <= time + kSameTime) return true;
    // Frames come in order: once one past `time` is decoded, none up to it
    // is still to come (a clock held at the movie's end never reaches frames
    // stamped beyond it).
    return !ended_ && newestTime_ + kSameTime < time;
}

bool PlayerVideoFeed::hasDecodedThrough(uint64_t generation, double time) const {
    std::lock_guard guard(mutex_);
    if (generation != generation_ || seekRequest_) return false;
    // An ended or failed feed counts as decoded through any time, since no more frames will come.
    return ended_ || failed_ || newestTime_ + kSameTime >= time;
}

PlaybackStats PlayerVideoFeed::stats() const {
    std::lock_guard guard(mutex_);
    return stats_;
}

void PlayerVideoFeed::fail(const std::string& message) {
    {
        std::lock_guard guard(mutex_);
        failed_ = true;
    }
    if (events_.failed) events_.failed(message);
}

void PlayerVideoFeed::push(VideoFrame frame) {
    // Called with the lock held; newestTime_ lets the catch-up check and hasFramesUpTo work
    // without scanning the queue.
    newestTime_ = frame.time();
    stats_.queuedBytes += frame.byteCount();
    stats_.maxQueuedBytes = std::max(stats_.maxQueuedBytes, stats_.queuedBytes);
    queue_.push_back(std::move(frame));
}

void PlayerVideoFeed::run() {
    std::unique_ptr<VideoFrameReader> reader;
    // If opening fails, reader stays null and failed_ is set, so the loop never decodes and seeks
    // are answered without touching the reader.
    try {
        reader = std::make_unique<VideoFrameReader>(file_, options_);
        if (reader->track().frameRate > 0) {
            std::lock_guard guard(mutex_);
            frameDuration_ = 1.0 / reader->track().frameRate;
        }
    } catch (const MediaError& error) {
        fail(error.what());
    }

    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] {
            // A seek wakes the thread even after a failure or the end, so seekDone still fires.
            return stopping_ || seekRequest_ || (!failed_ && !ended_ && queue_.size() < capacity_);
        });
        if (stopping_) return;

        if (seekRequest_) {
            const auto [generation, time] = *seekRequest_;
            seekRequest_.reset();
            generation_ = generation;
            // The old generation's frames go before decoding starts; meanwhile the readers refuse
            // to answer while seekRequest_ is set.
            queue_.clear();
            stats_.queuedBytes = 0;
            ended_ = false;
            std::optional<VideoFrame> frame;
            if (!failed_) {
                // Unlocked while decoding so that takeDue, stats and new seeks do not wait on the
                // decoder.
                lock.unlock();
                try {
                    // Reads forward when the target is ahead in the same
                    // key-frame interval (a skipped trim), else seeks.
                    frame = reader->frameAt(time, 0);
                } catch (const MediaError& error) {
                    fail(error.what());
                }
                lock.lock();
                // A newer seek replaces this one, and this one's seekDone is never sent.
                if (seekRequest_ || stopping_) continue;  // superseded while decoding
            }
            if (frame) {
                push(std::move(*frame));
            } else {
                // No frame at the seek's time, or a failed feed, marks the end so the thread stops
                // decoding until the next seek.
                ended_ = true;
            }
            lock.unlock();
            // Called without the lock, so the handler may call back into the feed.
            events_.seekDone(generation);
            lock.lock();
            continue;
        }

        // Decode one frame ahead, or catch up with a clock that ran ahead.
        const double newest = newestTime_;
        lock.unlock();
        std::optional<VideoFrame> frame;
        int64_t skipped = 0;
        try {
            // Aims a little ahead of the clock, so a frame read to catch up is not already past
            // once it is decoded.
            const double now = clock_.timeIn(kCatchUpLeadSeconds);
            // At 1/30 s per frame, skipping starts once the clock is more than about 0.067 s past
            // the newest frame.
            if (now - newest > kFramesBehindBeforeSkipping * frameDuration_) {
                frame = reader->frameAt(now, 0);
                // With the newest frame at 1.00 and the new one at 1.20 at 1/30 s, llround(6) - 1
                // gives 5 frames skipped between them.
                if (frame) skipped = std::max<int64_t>(0, std::llround((frame->time() - newest) / frameDuration_) - 1);
            } else {
                frame = reader->next();
            }
        } catch (const MediaError& error) {
            fail(error.what());
        }
        lock.lock();
        // A seek during decoding makes this frame stale, and after a failure nothing more is
        // queued.
        if (seekRequest_ || failed_) continue;
        // A frame no later than the newest one means the reader has nothing new, so it is treated
        // as the end.
        if (!frame || frame->time() <= newest + kSameTime) {
            ended_ = true;
            continue;
        }
        stats_.framesDropped += skipped;
        push(std::move(*frame));
        // Lets a still clock show a frame it would otherwise never ask for.
        if (clock_.runningRate() == 0 && events_.queuedWhileStill) {
            lock.unlock();
            events_.queuedWhileStill();
            lock.lock();
        }
    }
}

}  // namespace kestrova::platform
