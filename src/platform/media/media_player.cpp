/*
 * Plays a file by reading its information on a pool thread, then, on the main thread, building a
 * video feed and an audio feed that decode against one shared PlaybackClock. Every seek raises a
 * generation number and holds the clock at the target; each feed reports that generation when
 * done, and only the last report of the newest generation releases the clock and completes the
 * seek. A precise 16 ms timer, running only while ready, playing and not seeking, presents the
 * frame due at the clock's time and calls the time observers. Reports from other threads are
 * posted to the main thread with a QPointer, so they are dropped once the player is gone.
 */
#include "platform/media/media_player.h"

#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/media/media_error.h"
#include "platform/media/player_audio_feed.h"

#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

namespace kestrova::platform {

namespace {
// The tick that presents frames and calls the observers: a little faster
// than 60 Hz, so that no frame of a 60 fps movie is skipped.
constexpr int kTickMilliseconds = 16;
// An observer of 1/60 s is called on every tick even when one comes early.
constexpr double kObserverSlack = 0.004;
// Two rates or times this close count as the same.
constexpr double kSameTime = 1e-6;
}  // namespace

MediaPlayer::MediaPlayer(ReadableFile file, std::unique_ptr<AudioOutput> audio, MediaPlayerOptions options,
                         QObject* parent)
    : QObject(parent),
      file_(std::move(file)),
      audioOutput_(std::move(audio)),
      options_(options),
      clock_(options_.monotonicClock),
      timer_(new QTimer(this)) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(kTickMilliseconds);
    connect(timer_, &QTimer::timeout, this, &MediaPlayer::tick);
    // The clock stands at 0 while loading, so currentTime is 0 until the first seek runs in
    // loaded().
    clock_.holdAt(0);

    QPointer<MediaPlayer> self(this);
    // The file and kind are captured by value, not read through this, because the player may be
    // destroyed before the pool thread runs; self is only tested back on the main thread.
    QThreadPool::globalInstance()->start([self, file = file_, kind = options_.kind] {
        try {
            MovieInfo info = readMovieInfo(file, kind);
            runOnMain([self, info = std::move(info)]() mutable {
                if (self) self->loaded(std::move(info));
            });
        } catch (const MediaError& error) {
            runOnMain([self, message = QString::fromStdString(error.what())] {
                if (self) self->failedWith(message);
            });
        }
    });
}

MediaPlayer::~MediaPlayer() {
    // Stop the threads before anything they report to goes away.
    videoFeed_.reset();
    audioFeed_.reset();
}

double MediaPlayer::currentTime() const { return clock_.time(); }

void MediaPlayer::loaded(MovieInfo info) {
    info_ = std::move(info);
    // The duration is the longest of the container's and every track's, so the clock's end covers
    // a track that runs past the others: container 10 s, video 10.2 s, audio 9.8 s gives 10.2 s.
    duration_ = info_->duration;
    for (const VideoTrackInfo& track : info_->videoTracks) duration_ = std::max(duration_, track.duration);
    for (const AudioTrackInfo& track : info_->audioTracks) duration_ = std::max(duration_, track.duration);
    clock_.setEnd(duration_);

    QPointer<MediaPlayer> self(this);
    const auto seekDone = [self](uint64_t generation) {
        runOnMain([self, generation] {
            if (self) self->feedSeekDone(generation);
        });
    };
    const auto failed = [self](const std::string& message) {
        runOnMain([self, message = QString::fromStdString(message)] {
            if (self) self->failedWith(message);
        });
    };
    // A movie whose sound cannot be decoded still shows its pictures.
    const auto soundFailed = [self, path = file_.path](const std::string& message) {
        runOnMain([self, message = QString::fromStdString(message), path] {
            if (!self) return;
            // With pictures playing, lost sound is only logged; a player with no video feed has
            // nothing left to play, so it fails.
            if (self->videoFeed_) {
                logLine(QStringLiteral("Playing %1 without sound: %2").arg(QString::fromStdString(path.string()), message));
            } else {
                self->failedWith(message);
            }
        });
    };
    if (options_.video && !info_->videoTracks.empty()) {
        const auto queuedWhileStill = [self] {
            runOnMain([self] {
                // During a seek the frame is left alone, because the seek's end presents the
                // target's frame itself.
                if (!self || self->seeking_) return;
                self->presentDueFrame(self->currentTime());
                if (self) emit self->decodedAheadWhileStill();
            });
        };
        videoFeed_ = std::make_unique<PlayerVideoFeed>(file_, options_.frames, clock_, options_.framesAhead,
                                                       PlayerVideoFeed::Events{seekDone, failed, queuedWhileStill});
    }
    if (audioOutput_ && !info_->audioTracks.empty()) {
        audioFeed_ = std::make_unique<PlayerAudioFeed>(file_, options_.kind, clock_, std::move(audioOutput_),
                                                       PlayerAudioFeed::Events{seekDone, soundFailed});
        audioFeed_->setMuted(muted_);
        audioFeed_->setVolume(volume_);
    }
    // The output has either moved into the audio feed or, with no audio track, is dropped here;
    // audioOutput_ is empty from now on either way.
    audioOutput_.reset();
    status_ = Status::ready;
    // A seek asked for while loading had no duration to clamp to; it is clamped now and carried
    // out as the first seek, since seeking_ started true and its completion was kept.
    seekTarget_ = std::clamp(seekTarget_, 0.0, duration_);
    clock_.holdAt(seekTarget_);
    startSeek();
    emit statusChanged();
}

void MediaPlayer::failedWith(const QString& message) {
    if (status_ == Status::failed) return;
    logLine(QStringLiteral("Cannot play %1: %2").arg(QString::fromStdString(file_.path.string()), message));
    status_ = Status::failed;
    errorMessage_ = message;
    // A failure during a seek releases the clock and reports the waiting completion as unfinished,
    // since no feed will report that generation any more.
    if (seeking_) {
        seeking_ = false;
        clock_.release();
        if (auto completion = std::exchange(seekCompletion_, {})) completion(false);
    }
    setRate(0);
    emit statusChanged();
}

void MediaPlayer::setRate(double rate) {
    // Any rate at or below 0, and NaN, means paused; others are clamped, so 20 becomes 8 and 0.05
    // becomes 0.1.
    rate = rate > 0 ? std::clamp(rate, minimumRate, maximumRate) : 0;
    if (status_ == Status::failed) rate = 0;
    if (std::abs(rate - rate_) < kSameTime) return;
    rate_ = rate;
    clock_.setRate(rate);
    wakeFeeds();
    updateTimer();
    // A slot connected to rateChanged may destroy the player, so observers are notified only if it
    // still exists.
    QPointer<MediaPlayer> self(this);
    emit rateChanged(rate);
    if (self) notifyObservers(true);
}

void MediaPlayer::setMuted(bool muted) {
    muted_ = muted;
    if (audioFeed_) audioFeed_->setMuted(muted);
}

void MediaPlayer::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (audioFeed_) audioFeed_->setVolume(volume_);
}

void MediaPlayer::seek(double seconds, std::function<void(bool)> completion) {
    QPointer<MediaPlayer> self(this);
    // Completions are queued to the event loop, so none runs from inside seek itself.
    const auto later = [self](std::function<void(bool)> done, bool finished) {
        if (!done) return;
        QMetaObject::invokeMethod(
            self, [done = std::move(done), finished] { done(finished); }, Qt::QueuedConnection);
    };
    if (status_ == Status::failed) {
        later(std::move(completion), false);
        return;
    }
    // A completion still waiting from an earlier seek is told false: this seek replaces it.
    later(std::exchange(seekCompletion_, std::move(completion)), false);
    // Negative or non-finite times become 0, then the target is rounded to 1/600 s: 1.2345 s gives
    // round(740.7) = 741, that is 1.235 s.
    double target = std::round(std::max(0.0, std::isfinite(seconds) ? seconds : 0.0) * seekTimescale) / seekTimescale;
    // While loading there is no duration yet; loaded() clamps the target later.
    if (status_ == Status::ready) target = std::min(target, duration_);
    seekTarget_ = target;
    seeking_ = true;
    ++seekGeneration_;
    clock_.holdAt(target);
    updateTimer();
    if (status_ == Status::ready) startSeek();
}

void MediaPlayer::startSeek() {
    // The number of feeds that must report this generation before the seek is done.
    feedsSeeking_ = (videoFeed_ ? 1 : 0) + (audioFeed_ ? 1 : 0);
    if (videoFeed_) videoFeed_->seek(seekGeneration_, seekTarget_);
    if (audioFeed_) audioFeed_->seek(seekGeneration_, seekTarget_);
    // With no feed at all, the player posts one report to itself, so the seek still ends
    // asynchronously through feedSeekDone.
    if (feedsSeeking_ == 0) {
        feedsSeeking_ = 1;
        QMetaObject::invokeMethod(
            this, [this, generation = seekGeneration_] { feedSeekDone(generation); }, Qt::QueuedConnection);
    }
}

void MediaPlayer::feedSeekDone(uint64_t generation) {
    // Reports of an older generation, or arriving when no seek is under way, are ignored; only the
    // last feed's report of the current generation ends the seek.
    if (!seeking_ || generation != seekGeneration_ || --feedsSeeking_ > 0) return;
    seeking_ = false;
    clock_.release();
    wakeFeeds();
    presentDueFrame(seekTarget_);
    updateTimer();
    // The completion may destroy the player, so observers are notified only if it survives.
    QPointer<MediaPlayer> self(this);
    if (auto completion = std::exchange(seekCompletion_, {})) completion(true);
    if (self) notifyObservers(true);
}

void MediaPlayer::tick() {
    const double time = clock_.time();
    presentDueFrame(time);
    // A decoder that fell behind still shows its last pictures before the
    // player stops there.
    const bool picturesLeft = videoFeed_ && videoFeed_->hasFramesUpTo(seekGeneration_, time);
    // Pauses at the end only while playing, with time within 1 µs of the duration and no queued
    // frame up to now left to show.
    if (rate_ > 0 && duration_ > 0 && time >= duration_ - kSameTime && !picturesLeft) {
        QPointer<MediaPlayer> self(this);
        setRate(0);
        if (self) emit reachedEnd();
        return;
    }
    notifyObservers(false);
}

void MediaPlayer::presentDueFrame(double time) {
    if (!videoFeed_) return;
    if (std::optional<VideoFrame> frame = videoFeed_->takeDue(seekGeneration_, time)) {
        currentFrame_ = std::move(*frame);
        emit frameChanged();
    }
}

std::optional<VideoFrame> MediaPlayer::frameAt(double time) const {
    // During a seek the current frame belongs to the old position, so nothing is answered.
    if (seeking_ || !currentFrame_.isValid()) return std::nullopt;
    if (videoFeed_) {
        if (std::optional<VideoFrame> queued = videoFeed_->peekDue(seekGeneration_, time)) return queued;
    }
    return currentFrame_;
}

bool MediaPlayer::hasDecodedThrough(double time) const {
    if (seeking_ || !currentFrame_.isValid()) return false;
    return !videoFeed_ || videoFeed_->hasDecodedThrough(seekGeneration_, time);
}

int MediaPlayer::addPeriodicTimeObserver(double interval, std::function<void(double)> observer) {
    const int token = nextObserverToken_++;
    observers_[token] = Observer{std::max(0.0, interval), std::move(observer)};
    return token;
}

void MediaPlayer::removeTimeObserver(int token) { observers_.erase(token); }

void MediaPlayer::notifyObservers(bool always) {
    if (observers_.empty()) return;
    const double now = options_.monotonicClock();
    const double time = currentTime();
    // The tokens are copied first because a callback may add or remove observers; one removed
    // meanwhile is skipped.
    std::vector<int> tokens;
    for (const auto& entry : observers_) tokens.push_back(entry.first);
    QPointer<MediaPlayer> self(this);
    for (int token : tokens) {
        if (!self) return;
        auto found = observers_.find(token);
        if (found == observers_.end()) continue;
        Observer& observer = found->second;
        // An observer whose interval has not passed is skipped, with 4 ms of slack: a 1/60 s
        // observer last called 15 ms ago still runs, since 15 ms is at least 16.7 − 4 ms.
        if (!always && now - observer.lastCall < observer.interval - kObserverSlack) continue;
        observer.lastCall = now;
        const auto callback = observer.callback;  // the observer may remove itself
        callback(time);
    }
}

void MediaPlayer::updateTimer() {
    // The timer runs only while ready, playing and not seeking; while the clock is held at a seek
    // target there is nothing to present.
    const bool running = status_ == Status::ready && rate_ > 0 && !seeking_;
    if (running && !timer_->isActive()) timer_->start();
    if (!running) timer_->stop();
}

void MediaPlayer::wakeFeeds() {
    if (videoFeed_) videoFeed_->wake();
    if (audioFeed_) audioFeed_->wake();
}

// A player without a video feed reports default stats.
PlaybackStats MediaPlayer::stats() const { return videoFeed_ ? videoFeed_->stats() : PlaybackStats{}; }

}  // namespace kestrova::platform
