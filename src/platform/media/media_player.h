#pragma once

#include "platform/core/clock.h"
#include "platform/media/audio_output.h"
#include "platform/media/frame.h"
#include "platform/media/movie_info.h"
#include "platform/media/playback_clock.h"
#include "platform/media/player_video_feed.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;

namespace kestrova::platform {

class PlayerAudioFeed;

struct MediaPlayerOptions {
    // What the file may be: a movie, or also a plain sound file.
    MediaFileKind kind = MediaFileKind::movie;
    // Decode the pictures (off for a player that only sounds).
    bool video = true;
    // Decoded frames kept ahead of the clock.
    int framesAhead = 4;
    // How the pictures come out (upright, fitted).
    VideoFrameReaderOptions frames;
    // The monotonic seconds the player's time and its observers' intervals
    // run on (tests step a clock of their own); called from any thread.
    std::function<double()> monotonicClock = monotonicSeconds;
};

// Plays one media file: the pictures decoded on a thread of their own into a
// short queue ahead of the clock and handed out as the current frame, the
// sound through an audio output in step with the same clock. Main thread
// only; every callback and signal arrives on the main thread.
//
// The file is opened in the background; until then the player is loading
// and has no duration, and what it is asked (play, seek) takes effect once
// it is ready. It starts paused at time 0 and pauses at the end.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum class Status { loading, ready, failed };

    static constexpr double minimumRate = 0.1;
    static constexpr double maximumRate = 8.0;
    // Seek times are rounded to this timescale (ticks per second).
    static constexpr int seekTimescale = 600;
    static constexpr double defaultObserverInterval = 1.0 / 60;

    // `audio` null makes a silent player.
    MediaPlayer(ReadableFile file, std::unique_ptr<AudioOutput> audio, MediaPlayerOptions options = {},
                QObject* parent = nullptr);
    ~MediaPlayer() override;

    const std::filesystem::path& path() const { return file_.path; }
    Status status() const { return status_; }
    // Why the player failed; empty otherwise.
    const QString& errorMessage() const { return errorMessage_; }
    // What the file holds, once ready.
    const std::optional<MovieInfo>& info() const { return info_; }
    // Seconds; 0 until ready.
    double duration() const { return duration_; }

    double currentTime() const;
    // The rate asked for: 0 while paused.
    double rate() const { return rate_; }
    // 0 pauses; any other rate plays, clamped to minimumRate ... maximumRate.
    // Sound plays at rate 1 only. Emits rateChanged when the rate changes.
    void setRate(double rate);
    void play() { setRate(1.0); }
    void pause() { setRate(0); }

    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    double volume() const { return volume_; }
    // Clamped to 0 ... 1.
    void setVolume(double volume);

    // Moves to `seconds` (rounded to 1/600 s, within 0 ... duration) exactly:
    // the current frame becomes the one shown at that time. The clock stands
    // at the target until the seek is done; playing then goes on from there.
    // `completion` gets true once done, or false when a newer seek replaced
    // this one before it was done.
    void seek(double seconds, std::function<void(bool finished)> completion = {});

    // Calls `observer` with the current time every `interval` seconds of wall
    // time while playing (at most once per tick of 1/60 s), and whenever the
    // time jumps or playing starts or stops. Returns a token for removal.
    int addPeriodicTimeObserver(double interval, std::function<void(double time)> observer);
    // Removing an unknown or already removed token does nothing.
    void removeTimeObserver(int token);
    int timeObserverCount() const { return int(observers_.size()); }

    // The picture shown now; invalid before the first one.
    const VideoFrame& currentFrame() const { return currentFrame_; }
    // The picture that playing on shows at `time`, as far as it is decoded:
    // the latest frame queued ahead of the clock whose time is at most
    // `time`, else the current frame; none before the first picture and
    // while a seek is under way.
    std::optional<VideoFrame> frameAt(double time) const;
    // frameAt(`time`) is the picture playing on shows then: every frame up
    // to `time` is decoded. False while a seek is under way.
    bool hasDecodedThrough(double time) const;

    PlaybackStats stats() const;

signals:
    void statusChanged();
    void rateChanged(double rate);
    // The current frame is another picture; paint it.
    void frameChanged();
    // A frame was decoded ahead of a clock standing still: frameAt and
    // hasDecodedThrough reach further.
    void decodedAheadWhileStill();
    // Playing reached the end of the file (the player paused there).
    void reachedEnd();

private:
    struct Observer {
        double interval;
        std::function<void(double)> callback;
        double lastCall = -1e300;  // monotonic seconds
    };

    void loaded(MovieInfo info);
    void failedWith(const QString& message);
    void startSeek();
    void feedSeekDone(uint64_t generation);
    void tick();
    void presentDueFrame(double time);
    void notifyObservers(bool always);
    void updateTimer();
    void wakeFeeds();

    ReadableFile file_;
    std::unique_ptr<AudioOutput> audioOutput_;  // until the audio feed takes it
    MediaPlayerOptions options_;
    Status status_ = Status::loading;
    QString errorMessage_;
    std::optional<MovieInfo> info_;
    double duration_ = 0;

    PlaybackClock clock_;
    double rate_ = 0;
    bool muted_ = false;
    double volume_ = 1;

    uint64_t seekGeneration_ = 0;
    double seekTarget_ = 0;
    int feedsSeeking_ = 0;
    bool seeking_ = true;  // the first seek, to 0, runs once loaded
    std::function<void(bool)> seekCompletion_;

    std::map<int, Observer> observers_;
    int nextObserverToken_ = 1;
    QTimer* timer_;
    VideoFrame currentFrame_;

    // Last: their threads stop before the state above goes.
    std::unique_ptr<PlayerVideoFeed> videoFeed_;
    std::unique_ptr<PlayerAudioFeed> audioFeed_;
    std::shared_ptr<bool> alive_;
};

}  // namespace kestrova::platform
