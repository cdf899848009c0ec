// Opening a recording: the side files beside the video, and attaching the
// preview player.

#include "editor/model/editor_view_model.h"

#include "platform/core/log.h"
#include "platform/media/media_player.h"

#include <charconv>

namespace kestrova {

namespace {

// A number in the shortest form that reads back the same, with ".0" on
// whole numbers: 1920.0, 0.5.
QString numberText(double value) {
    // 32 characters hold any shortest round-trip form of a double. `to_chars` without a format
    // writes exactly that form.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    QString result = QString::fromLatin1(text, int(end - text));
    // Forms with 'e' (such as 1e+20) and ones containing 'n' ("inf", "nan") get no ".0". For
    // example, 1920 becomes "1920.0" and 0.5 stays "0.5".
    if (!result.contains(QLatin1Char('.')) && !result.contains(QLatin1Char('e')) && !result.contains(QLatin1Char('n'))) {
        result += QStringLiteral(".0");
    }
    return result;
}

// This gives log text such as "(1920.0, 1080.0)".
QString sizeText(QSizeF size) {
    return QStringLiteral("(%1, %2)").arg(numberText(size.width()), numberText(size.height()));
}

}  // namespace

// The motion engine is cleared and the view returns to 1× zoom centred at (0.5, 0.5).
void EditorViewModel::resetZoom() {
    zoomMotionEngine_.reset();
    setCurrentZoom(1.0);
    setCurrentCenterX(0.5);
    setCurrentCenterY(0.5);
}

void EditorViewModel::loadMouseTrackingData(const std::filesystem::path& videoFile) {
    // The side file is looked up from the video file and the package folder.
    applyMouseTrackingData(readMouseTrack(videoFile, view_.packageFolder));
}

void EditorViewModel::loadKeyboardTrackingData(const std::filesystem::path& videoFile) {
    applyKeyboardTrackingData(readKeyboardTrack(videoFile, view_.packageFolder));
}

// There are three outcomes. With no track, the failure is logged, the track is cleared and zoom is
// reset. With a track that has no positions and no clicks, the click and cursor position are also
// cleared. Otherwise the iOS and device-frame defaults apply, the engine restarts, and the cursor
// updates before the zoom, because the zoom reads the cursor position.
void EditorViewModel::applyMouseTrackingData(TrackLoad<MouseTrackData> load) {
    if (!load.track) {
        platform::logLine(QStringLiteral("No mouse tracking data found or failed to load: ") + load.failure);
        setMouseTrackData(std::nullopt);
        resetZoom();
        return;
    }
    setMouseTrackData(std::move(load.track));
    // This refers to the stored track, since `load.track` has been moved from.
    const MouseTrackData& loaded = *view_.mouseTrackData;
    if (loaded.positions.empty() && loaded.clicks.empty()) {
        platform::logLine(QStringLiteral("Mouse tracking data loaded but contains no events: ") +
                          QString::fromStdString(load.sideFile.string()));
        setMouseTrackData(std::nullopt);
        setRecentClick(std::nullopt);
        setCurrentCursorPosition(QPointF(0, 0));
        resetZoom();
        return;
    }
    applyIOSDeviceClickDefaults();
    applyInitialDeviceFrameDefault();
    platform::logLine(QStringLiteral("Loaded mouse tracking data: %1 positions, %2 clicks")
                          .arg(loaded.positions.size())
                          .arg(loaded.clicks.size()));
    zoomMotionEngine_.reset();
    updateCursorState();
    updateCurrentZoom();
}

void EditorViewModel::applyKeyboardTrackingData(TrackLoad<KeyboardTrackData> load) {
    if (!load.track) {
        platform::logLine(QStringLiteral("No keyboard tracking data found or failed to load: ") + load.failure);
        setKeyboardTrackData(std::nullopt);
        return;
    }
    // The count is taken before the move, because `load.track` is empty afterwards.
    const size_t count = load.track->events.size();
    setKeyboardTrackData(std::move(load.track));
    platform::logLine(QStringLiteral("Loaded keyboard tracking data: %1 events").arg(count));
}

void EditorViewModel::setupPlayer(std::shared_ptr<platform::MediaPlayer> player, double duration) {
    // The periodic observer belongs to the old player, so it is removed from that player before
    // `player_` is replaced.
    if (timeObserver_ && player_) player_->removeTimeObserver(*timeObserver_);
    timeObserver_.reset();
    player_ = std::move(player);
    applyPlayerMuteRule();
    setDuration(duration);
    resetZoom();
    // A project with no clips gets a single clip covering the whole duration. This happens even
    // when the player is null.
    if (state_.timelineClips.empty()) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.startTime = 0;
        clip.endTime = duration;
        setTimelineClips({clip});
    }
    if (!player_) return;

    // The rate is read when the change is handled, on a later turn of the
    // event loop, from the player that reported it.
    disconnect(rateObservation_);
    // The weak pointer plus the comparison with `player_` make callbacks queued by a replaced or
    // destroyed player do nothing.
    const std::weak_ptr<platform::MediaPlayer> observed = player_;
    rateObservation_ = connect(
        player_.get(), &platform::MediaPlayer::rateChanged, this,
        [this, observed] {
            if (const auto reporting = observed.lock(); reporting && reporting == player_) handlePlayerRateChange();
        },
        Qt::QueuedConnection);

    // The display size, once the player has read the file.
    disconnect(videoSizeObservation_);
    const auto applySize = [this, observed] {
        const auto reporting = observed.lock();
        if (!reporting || reporting != player_ || !reporting->info()) return;
        const auto& tracks = reporting->info()->videoTracks;
        if (tracks.empty()) return;
        applyLoadedVideoSize(tracks.front().displaySize(), tracks.front().naturalSize);
    };
    // While the player is still loading, each status change retries the lookup until video info
    // with a track arrives. Otherwise the size is applied once, on a later turn of the event loop.
    if (player_->status() == platform::MediaPlayer::Status::loading) {
        videoSizeObservation_ = connect(player_.get(), &platform::MediaPlayer::statusChanged, this, applySize,
                                        Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(this, applySize, Qt::QueuedConnection);
    }

    QPointer<EditorViewModel> self(this);
    // The QPointer drops ticks that arrive after the model is destroyed.
    timeObserver_ = player_->addPeriodicTimeObserver(tickInterval, [self](double time) {
        if (self) self->handlePeriodicTimeUpdate(time);
    });
}

void EditorViewModel::handlePlayerRateChange() {
    const double rate = player_ ? player_->rate() : 0;
    // Any positive rate counts as playing. Background sound resumes without a restart, or pauses
    // when the rate is zero.
    setIsPlaying(rate > 0);
    syncIOSVideoPlayer();
    if (rate > 0) {
        syncBackgroundSound(false);
    } else if (backgroundSoundPlayer_) {
        backgroundSoundPlayer_->pause();
    }
}

void EditorViewModel::applyLoadedVideoSize(QSizeF displaySize, QSizeF naturalSize) {
    // Disconnecting here makes the first successful size final: later status changes do not set it
    // again.
    disconnect(videoSizeObservation_);
    setVideoSize(displaySize);
    applyInitialDeviceFrameDefault();
    if (displaySize == naturalSize) {
        platform::logLine(QStringLiteral("Video size set to: ") + sizeText(displaySize));
    } else {
        platform::logLine(QStringLiteral("Video size set to physical/oriented size: ") + sizeText(displaySize) +
                          QStringLiteral(" (natural: ") + sizeText(naturalSize) + QStringLiteral(")"));
    }
}

void EditorViewModel::teardownPlayer() {
    // Closing the editor leaves nothing playing.
    if (player_) player_->pause();
    if (view_.iosVideoPlayer) view_.iosVideoPlayer->pause();
    // The time observer is removed before the rate and size connections are cut, so no tick or
    // queued change reaches the model after teardown.
    if (timeObserver_ && player_) player_->removeTimeObserver(*timeObserver_);
    timeObserver_.reset();
    disconnect(rateObservation_);
    disconnect(videoSizeObservation_);
    teardownBackgroundSoundPlayer();
    setIsPlaying(false);
}

}  // namespace kestrova
