// Playback: steering the preview player through the edit, and the cursor and
// zoom that follow the playhead.

#include "editor/model/editor_view_model.h"

#include "planning/sorted_zoom_segments.h"
#include "platform/core/log.h"
#include "platform/media/media_player.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {
// A tick this far before the head trim still counts as inside the range.
constexpr double kHeadSlack = 0.02;
// Playback stops this close to the playable end and parks the playhead
// kEndPark before it.
constexpr double kEndGuard = 0.05;
constexpr double kEndPark = 0.01;
// A trim segment is left this far past its end.
constexpr double kTrimExit = 0.1;
constexpr double kPlayRestartSlack = 0.001;
constexpr double kRateTolerance = 0.01;
constexpr double kRecentClickWindow = 0.5;
// Cursor smoothing: seconds of window per unit of smoothing, and the most.
constexpr double kSmoothingWindowPerUnit = 0.12;
constexpr double kLargestSmoothingWindow = 0.25;

QString seconds2(double value) { return QString::number(value, 'f', 2); }
}  // namespace

double EditorViewModel::playableStart() const {
    return std::max(0.0, std::min(state_.headTrim, view_.duration));
}

double EditorViewModel::playableEnd() const { return state_.tailTrim > 0 ? state_.tailTrim : view_.duration; }

double EditorViewModel::seekLimit() const {
    return std::max(playableStart(), std::min(playableEnd(), view_.duration));
}

void EditorViewModel::seekPlayer(double time, std::function<void(bool)> completion) {
    if (!player_) return;
    player_->seek(time, std::move(completion));
    // The iPhone or iPad video of a dual recording jumps along.
    if (view_.iosVideoPlayer) view_.iosVideoPlayer->seek(time);
}

void EditorViewModel::handlePeriodicTimeUpdate(double time) {
    setCurrentTime(time);
    updateCursorState();
    updateCurrentZoom();
    if (player_ && player_->rate() > 0 && !view_.isPreviewingTrimSegment && enforcePlaybackBounds(time)) {
        skipTrimmedRanges(time);
        skipRemovedClipGaps(time);
        applyClipPlaybackRate(time);
    }
}

namespace {

// Where the cursor of `track` is at `time` with the model's smoothing, and
// the latest click of the last half second.
std::optional<QPointF> cursorAt(const MouseTrackData& track, double time, double smoothing) {
    const double window = std::max(0.0, std::min(smoothing * kSmoothingWindowPerUnit, kLargestSmoothingWindow));
    const std::optional<QPointF> smoothed = track.smoothedPosition(time, window);
    return smoothed ? smoothed : track.position(time);
}

std::optional<MouseClickEvent> recentClickAt(const MouseTrackData& track, double time) {
    for (auto click = track.clicks.rbegin(); click != track.clicks.rend(); ++click) {
        if (time - kRecentClickWindow < click->timestamp && click->timestamp <= time) return *click;
    }
    return std::nullopt;
}

}  // namespace

void EditorViewModel::updateCursorState() {
    if (!view_.mouseTrackData) return;
    const MouseTrackData& track = *view_.mouseTrackData;
    if (const std::optional<QPointF> position = cursorAt(track, view_.currentTime, state_.cursorSmoothing)) {
        setCurrentCursorPosition(*position);
    }
    setRecentClick(recentClickAt(track, view_.currentTime));
}

void EditorViewModel::updateCurrentZoom() {
    const std::vector<EditSegment> zooms = sortedZoomSegments(state_.segments);
    const MouseTrackData* track = view_.mouseTrackData ? &*view_.mouseTrackData : nullptr;
    const std::optional<QPointF> cursor = track ? std::optional(view_.currentCursorPosition) : std::nullopt;
    const ZoomState zoom = zoomMotionEngine_.update(view_.currentTime, zooms, cursor, track);
    setCurrentZoom(zoom.zoom);
    setCurrentCenterX(zoom.centerX);
    setCurrentCenterY(zoom.centerY);
}

PlaybackMoment EditorViewModel::currentMoment() const {
    return {view_.currentTime, view_.currentCursorPosition, view_.recentClick,
            {view_.currentZoom, view_.currentCenterX, view_.currentCenterY}};
}

PlaybackMoment EditorViewModel::momentAt(double time) const {
    PlaybackMoment moment = currentMoment();
    moment.time = time;
    const MouseTrackData* track = view_.mouseTrackData ? &*view_.mouseTrackData : nullptr;
    if (track) {
        if (const std::optional<QPointF> position = cursorAt(*track, time, state_.cursorSmoothing)) {
            moment.cursorPosition = *position;
        }
        moment.recentClick = recentClickAt(*track, time);
    }
    // The camera goes on from where it is now, as the ticks to come will
    // take it; the model's own stays where it is.
    ZoomMotionEngine camera = zoomMotionEngine_;
    const std::optional<QPointF> cursor = track ? std::optional(moment.cursorPosition) : std::nullopt;
    moment.zoom = camera.update(time, sortedZoomSegments(state_.segments), cursor, track);
    return moment;
}

bool EditorViewModel::enforcePlaybackBounds(double time) {
    if (!player_) return false;
    if (time < state_.headTrim - kHeadSlack) {
        seekPlayer(state_.headTrim);
        return false;
    }
    const double end = playableEnd();
    if (time >= end - kEndGuard) {
        pause();
        seek(end - kEndPark);
        return false;
    }
    return true;
}

void EditorViewModel::skipTrimmedRanges(double time) {
    for (const EditSegment& trim : sortedTrimSegments()) {
        if (!(trim.startTime <= time && time < trim.endTime)) continue;
        const double target = trim.endTime + kTrimExit;
        platform::logLine(QStringLiteral("⏭️ SKIP: time=%1 in trim[%2-%3], jumping to %4")
                              .arg(seconds2(time), seconds2(trim.startTime), seconds2(trim.endTime), seconds2(target)));
        if (target < view_.duration) {
            seekPlayer(target, [target](bool finished) {
                if (finished) platform::logLine(QStringLiteral("⏭️ Seek completed to ") + seconds2(target));
            });
        } else {
            pause();
        }
        return;
    }
}

std::optional<TimelineClip> EditorViewModel::clipAt(double time) const {
    for (const TimelineClip& clip : state_.timelineClips) {
        if (clip.startTime <= time && time < clip.endTime) return clip;
    }
    return std::nullopt;
}

void EditorViewModel::skipRemovedClipGaps(double time) {
    if (state_.timelineClips.empty() || clipAt(time)) return;
    std::vector<TimelineClip> clips = state_.timelineClips;
    std::stable_sort(clips.begin(), clips.end(),
                     [](const TimelineClip& a, const TimelineClip& b) { return a.startTime < b.startTime; });
    const double end = playableEnd();
    for (const TimelineClip& clip : clips) {
        if (clip.endTime > time && clip.startTime < end) {
            seekPlayer(clip.startTime);
            return;
        }
    }
    pause();
}

void EditorViewModel::applyClipPlaybackRate(double time) {
    if (!player_ || !view_.isPlaying) return;
    const std::optional<TimelineClip> clip = clipAt(time);
    if (!clip) return;
    const auto rate = float(std::clamp(clip->speed, TimelineClip::minimumSpeed, TimelineClip::maximumSpeed));
    if (std::abs(player_->rate() - rate) > kRateTolerance) player_->setRate(rate);
}

void EditorViewModel::seek(double time) {
    const double target = std::max(playableStart(), std::min(time, seekLimit()));
    setCurrentTime(target);
    updateCursorState();
    updateCurrentZoom();
    if (!player_) return;
    QPointer<EditorViewModel> self(this);
    const std::weak_ptr<platform::MediaPlayer> seeking = player_;
    seekPlayer(target, [self, seeking, target](bool) {
        if (!self) return;
        QMetaObject::invokeMethod(
            self,
            [self, seeking, target] {
                if (!self) return;
                const auto player = seeking.lock();
                self->setCurrentTime(player ? player->currentTime() : target);
                self->updateCursorState();
                self->updateCurrentZoom();
                self->syncBackgroundSound(true);
            },
            Qt::QueuedConnection);
    });
}

bool EditorViewModel::isAtEndOfEdit(double time) const {
    if (time >= seekLimit() - kEndGuard) return true;
    if (view_.isPreviewingTrimSegment) return false;
    // Where a tick would stop playback at once: a trim reaching the end of
    // the recording, or a gap with no clip after it.
    for (const EditSegment& trim : sortedTrimSegments()) {
        if (trim.startTime <= time && time < trim.endTime) return trim.endTime + kTrimExit >= view_.duration;
    }
    if (state_.timelineClips.empty() || clipAt(time)) return false;
    const double end = playableEnd();
    return std::none_of(state_.timelineClips.begin(), state_.timelineClips.end(),
                        [&](const TimelineClip& clip) { return clip.endTime > time && clip.startTime < end; });
}

void EditorViewModel::play() {
    // Play at the end of the edit starts again from its start, so the play
    // button never looks dead after playback stopped there.
    const double time = view_.currentTime;
    if (time < playableStart() - kPlayRestartSlack || isAtEndOfEdit(time)) seek(playableStart());
    if (player_) player_->play();
    setIsPlaying(true);
    applyClipPlaybackRate(view_.currentTime);
    syncBackgroundSound(true);
}

void EditorViewModel::pause() {
    if (player_) player_->pause();
    setIsPlaying(false);
    if (backgroundSoundPlayer_) backgroundSoundPlayer_->pause();
}

}  // namespace kestrova
