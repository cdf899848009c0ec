// The background sound: a player of its own that plays along with the
// preview, at the chosen volume, looping if asked, positioned by the
// playhead.

#include "editor/model/editor_view_model.h"

#include "platform/core/log.h"
#include "platform/media/media_player.h"

#include <QFutureWatcher>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {
// A sound shorter than this is not looped by position.
constexpr double kShortestLoop = 0.001;
double clampedVolume(double volume) { return std::clamp(volume, 0.0, 1.0); }
}  // namespace

std::optional<std::filesystem::path> EditorViewModel::backgroundSoundURL() {
    if (state_.customBackgroundSoundURL) return state_.customBackgroundSoundURL;
    if (!state_.backgroundSoundPreset) return std::nullopt;
    const BackgroundSoundPreset preset = *state_.backgroundSoundPreset;
    if (const auto found = presetSoundFiles_.find(preset); found != presetSoundFiles_.end()) return found->second;
    // A preset's file is synthesised on first use, away from the main thread;
    // the sound follows once it is there.
    if (presetSoundsPending_.insert(preset).second) {
        auto* watcher = new QFutureWatcher<std::filesystem::path>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, preset] {
            watcher->deleteLater();
            presetSoundsPending_.erase(preset);
            try {
                presetSoundFiles_[preset] = watcher->result();
            } catch (const std::exception& error) {
                platform::logLine(QStringLiteral("Cannot prepare the background sound: ") + QString::fromUtf8(error.what()));
                return;
            }
            // The preset's sound is ready: whoever shows what it offers
            // (the sound panel's preview button) looks again.
            ++revision_;
            emit changed();
            syncBackgroundSound(true);
        });
        watcher->setFuture(presetFileURLAsync(preset));
    }
    return std::nullopt;
}

void EditorViewModel::syncBackgroundSound(bool alignPosition) {
    const std::optional<std::filesystem::path> url = backgroundSoundURL();
    if (!url) {
        teardownBackgroundSoundPlayer();
        return;
    }
    if (backgroundSoundPlayerURL_ && *backgroundSoundPlayerURL_ != *url) teardownBackgroundSoundPlayer();
    if (!view_.isPlaying) {
        if (backgroundSoundPlayer_) backgroundSoundPlayer_->pause();
        return;
    }
    setupBackgroundSoundPlayer(*url);
    if (!backgroundSoundPlayer_) return;
    backgroundSoundPlayer_->setVolume(float(clampedVolume(state_.backgroundSoundVolume)));
    if (alignPosition) alignBackgroundSoundPosition();
    backgroundSoundPlayer_->play();
}

void EditorViewModel::setupBackgroundSoundPlayer(const std::filesystem::path& url) {
    if (backgroundSoundPlayer_ && backgroundSoundPlayerURL_ == url) return;
    teardownBackgroundSoundPlayer();
    std::shared_ptr<platform::MediaPlayer> player = services_.makeSoundPlayer(packageFile(url));
    player->setVolume(clampedVolume(state_.backgroundSoundVolume));
    backgroundSoundPlayer_ = player;
    backgroundSoundPlayerURL_ = url;
    backgroundSoundObservers_.push_back(connect(
        player.get(), &platform::MediaPlayer::reachedEnd, this, [this] { handleBackgroundSoundEnded(); },
        Qt::QueuedConnection));
    // The sound's length is known once its file is read: place it again then.
    backgroundSoundObservers_.push_back(connect(player.get(), &platform::MediaPlayer::statusChanged, this, [this] {
        if (view_.isPlaying) alignBackgroundSoundPosition();
    }));
}

void EditorViewModel::alignBackgroundSoundPosition() {
    if (!backgroundSoundPlayer_) return;
    const double start = playableStart();
    double time = std::max(0.0, view_.currentTime - start);
    const double length = backgroundSoundPlayer_->duration();
    if (state_.backgroundSoundLoop && std::isfinite(length) && length > kShortestLoop) time = std::fmod(time, length);
    backgroundSoundPlayer_->seek(time);
}

void EditorViewModel::handleBackgroundSoundEnded() {
    if (!view_.isPlaying || !state_.backgroundSoundLoop) {
        if (backgroundSoundPlayer_) backgroundSoundPlayer_->pause();
        return;
    }
    if (!backgroundSoundPlayer_) return;
    QPointer<EditorViewModel> self(this);
    const std::weak_ptr<platform::MediaPlayer> looping = backgroundSoundPlayer_;
    backgroundSoundPlayer_->seek(0, [self, looping](bool finished) {
        if (!finished || !self || !self->isPlaying()) return;
        if (const auto player = looping.lock()) player->play();
    });
}

void EditorViewModel::teardownBackgroundSoundPlayer() {
    if (backgroundSoundPlayer_) backgroundSoundPlayer_->pause();
    for (const QMetaObject::Connection& observer : backgroundSoundObservers_) disconnect(observer);
    backgroundSoundObservers_.clear();
    backgroundSoundPlayer_.reset();
    backgroundSoundPlayerURL_.reset();
}

}  // namespace kestrova
