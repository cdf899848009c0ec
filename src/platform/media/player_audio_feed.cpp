/*
 * Feeds a file's sound to an audio output from a thread of its own, started by the constructor.
 * The thread opens an AudioReader and the output, then loops under mutex_. It handles seek
 * requests (flush, reseek, report seekDone), pauses the output while sound cannot play, and
 * otherwise writes the next stretch lined up with the clock. Other threads only set fields under
 * the lock and notify wake_.
 */
#include "platform/media/player_audio_feed.h"

#include "platform/core/log.h"
#include "platform/media/audio_reader.h"
#include "platform/media/media_error.h"
#include "platform/media/playback_clock.h"

#include <cmath>

namespace kestrova::platform {

namespace {
// Sound within this of the clock plays as it is.
constexpr double kInSyncSeconds = 0.03;
// Sound later than this is read again from the clock's time instead of cut.
constexpr double kRereadSeconds = 0.25;
// Bounds each wait for room in the output, so the loop rechecks seeks, stopping and the clock at
// least every 20 ms.
constexpr auto kWriteWait = std::chrono::milliseconds(20);
}  // namespace

PlayerAudioFeed::PlayerAudioFeed(ReadableFile file, MediaFileKind kind, const PlaybackClock& clock,
                                 std::unique_ptr<AudioOutput> output, Events events)
    : file_(std::move(file)),
      kind_(kind),
      clock_(clock),
      output_(std::move(output)),
      events_(std::move(events)),
      thread_([this] { run(); }) {}

// The thread sees stopping_ at the top of its loop and returns, after at most one write step.
PlayerAudioFeed::~PlayerAudioFeed() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// A newer request replaces one not yet taken, so only the latest generation is reported.
void PlayerAudioFeed::seek(uint64_t generation, double time) {
    {
        std::lock_guard guard(mutex_);
        seekRequest_ = {generation, time};
    }
    wake_.notify_all();
}

void PlayerAudioFeed::setMuted(bool muted) {
    {
        std::lock_guard guard(mutex_);
        muted_ = muted;
    }
    wake_.notify_all();
}

void PlayerAudioFeed::setVolume(double volume) {
    std::lock_guard guard(mutex_);
    volume_ = std::clamp(volume, 0.0, 1.0);
}

void PlayerAudioFeed::wake() {
    // Taking the lock orders the wake after a check of the thread that is about to wait.
    { std::lock_guard guard(mutex_); }
    wake_.notify_all();
}

// Sound plays only at rate 1 (within 1e-6); a held clock, a pause or any other rate gives silence.
bool PlayerAudioFeed::canPlayLocked() const {
    return usable_ && !muted_ && !ended_ && std::abs(clock_.runningRate() - 1.0) < 1e-6;
}

void PlayerAudioFeed::run() {
    try {
        // If the reader cannot be made, usable_ stays false; the loop still runs so that seeks are
        // answered.
        reader_ = std::make_unique<AudioReader>(file_, AudioReaderOptions{sampleRate, channels, kind_});
    } catch (const MediaError& error) {
        fail(error.what());
    }
    if (reader_) {
        try {
            output_->open(sampleRate, channels);
            std::lock_guard guard(mutex_);
            usable_ = true;
        } catch (const std::exception& error) {
            // A missing output is only logged; failed is not called, and the player goes on
            // without sound.
            logLine(QStringLiteral("Sound output unavailable, playing without sound: %1").arg(error.what()));
        }
    }

    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return;
        if (seekRequest_) {
            const auto [generation, time] = *seekRequest_;
            seekRequest_.reset();
            ended_ = false;
            if (usable_) {
                lock.unlock();
                try {
                    output_->flush();
                    reader_->seek(time);
                    pending_.reset();
                } catch (const MediaError& error) {
                    fail(error.what());
                }
                lock.lock();
                // A newer seek or a stop skips reporting this generation.
                if (seekRequest_ || stopping_) continue;
            }
            lock.unlock();
            events_.seekDone(generation);
            lock.lock();
            continue;
        }
        if (!canPlayLocked()) {
            // Pause the output unless the sound ended while playing: what is
            // queued then plays out.
            if (!paused_ && (!ended_ || clock_.runningRate() == 0 || muted_)) {
                lock.unlock();
                output_->setPaused(true);
                paused_ = true;
                lock.lock();
                continue;
            }
            wake_.wait(lock);
            continue;
        }
        // The volume is read under the lock, then used unlocked for the write.
        const auto volume = float(volume_);
        lock.unlock();
        try {
            writeStep(volume);
        } catch (const MediaError& error) {
            fail(error.what());
        }
        lock.lock();
    }
}

// Clearing usable_ stops playback in canPlayLocked; the callback is called outside the lock.
void PlayerAudioFeed::fail(const std::string& message) {
    {
        std::lock_guard guard(mutex_);
        usable_ = false;
    }
    if (events_.failed) events_.failed(message);
}

void PlayerAudioFeed::resumeOutput() {
    // What the output still holds continues the pending sound only when
    // nothing moved in between (a pause and a play); otherwise drop it.
    const double heardAfterQueue = clock_.timeIn(output_->latency());
    // Example at 48000 frames per second: pending at 5.0 s with offset 4800 gives 5.1. The queued
    // sound is kept if clock time plus latency is within 0.03 s of that.
    const double next = pending_->time + double(pendingOffset_) / sampleRate;
    if (std::abs(next - heardAfterQueue) > kInSyncSeconds) output_->flush();
    output_->setPaused(false);
    paused_ = false;
}

// Does one step per loop pass and returns early after silence, a wait or a reseek, so each pass
// rechecks the feed's state.
void PlayerAudioFeed::writeStep(float volume) {
    if (!pending_) {
        pending_ = reader_->next();
        pendingOffset_ = 0;
        if (!pending_) {
            std::lock_guard guard(mutex_);
            ended_ = true;
            return;
        }
    }
    if (paused_) resumeOutput();

    const size_t writable = output_->writableFrames();
    if (writable == 0) {
        output_->waitWritable(kWriteWait);
        return;
    }
    if (pendingOffset_ == 0) {
        // A new buffer: line it up with the time at which it will be heard.
        const double heard = clock_.timeIn(output_->latency());
        // Buffer at 2.00 s heard at 1.95 s: 0.05 s early, so 0.05 × sampleRate frames of silence
        // are written (no more than the output takes now). The next step measures again.
        const double early = pending_->time - heard;
        if (early > kInSyncSeconds) {
            const size_t silence = std::min(writable, size_t(std::llround(early * sampleRate)));
            scratch_.assign(silence * channels, 0.0f);
            output_->write(scratch_.data(), silence);
            return;
        }
        // More than 0.25 s late: the reader is reseeked to the time being heard instead of
        // skipping samples.
        if (-early > kRereadSeconds) {
            reader_->seek(heard);
            pending_.reset();
            return;
        }
        // Late by 0.03 to 0.25 s: the late frames are skipped, e.g. 0.1 s at 48000 is 4800 frames.
        // The skip is capped at the buffer's length, so a short buffer is simply dropped.
        if (-early > kInSyncSeconds) pendingOffset_ = std::min(pending_->frameCount(), size_t(std::llround(-early * sampleRate)));
    }
    const size_t frames = std::min(writable, pending_->frameCount() - pendingOffset_);
    writeScaled(pending_->samples.data() + pendingOffset_ * channels, frames, volume);
    pendingOffset_ += frames;
    if (pendingOffset_ >= pending_->frameCount()) pending_.reset();
}

// Full volume writes the samples as they are; lower volumes scale an interleaved copy in scratch_.
void PlayerAudioFeed::writeScaled(const float* samples, size_t frames, float volume) {
    if (volume >= 1.0f) {
        output_->write(samples, frames);
        return;
    }
    scratch_.resize(frames * channels);
    for (size_t i = 0; i < scratch_.size(); ++i) scratch_[i] = samples[i] * volume;
    output_->write(scratch_.data(), frames);
}

}  // namespace kestrova::platform
