#include "editor/window/synced_camera_view.h"

#include "platform/media/media_player.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// A camera this far from the playhead plays in step; only beyond it is it
// sought again.
constexpr double kInStep = 0.1;
// Two times a lag is computed from carry rounding noise of this order: a lag
// of exactly 0.1 s stays in step.
constexpr double kLagNoise = 1e-9;

}  // namespace

SyncedCameraView::Step SyncedCameraView::step(double playerTime, double playerRate, double duration, double playhead,
                                              bool editorPlaying) {
    Step step;
    if (std::isnan(playhead)) return step;
    const double target = std::clamp(playhead, 0.0, std::max(duration, 0.0));
    if (std::abs(playerTime - target) > kInStep + kLagNoise) step.seekTo = target;
    // A player that stands at its end stays there while the editor plays on.
    const bool atEnd = target >= duration;
    if (editorPlaying && playerRate == 0 && !atEnd) {
        step.transport = Step::Transport::play;
    } else if (!editorPlaying && playerRate != 0) {
        step.transport = Step::Transport::pause;
    }
    return step;
}

SyncedCameraView::SyncedCameraView(platform::ReadableFile video)
    : videoURL_(video.path),
      // No audio output: the camera's own sound never plays.
      player_(std::make_unique<platform::MediaPlayer>(std::move(video), nullptr)) {
    player_->setMuted(true);
}

SyncedCameraView::~SyncedCameraView() = default;

void SyncedCameraView::update(double currentTime, bool isPlaying) {
    if (player_->status() != platform::MediaPlayer::Status::ready) return;
    const Step next = step(player_->currentTime(), player_->rate(), player_->duration(), currentTime, isPlaying);
    if (next.seekTo) player_->seek(*next.seekTo);
    switch (next.transport) {
    case Step::Transport::play: player_->play(); break;
    case Step::Transport::pause: player_->pause(); break;
    case Step::Transport::keep: break;
    }
}

const platform::VideoFrame& SyncedCameraView::currentFrame() const { return player_->currentFrame(); }

}  // namespace kestrova
