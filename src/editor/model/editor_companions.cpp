// The videos recorded beside the main one: the camera video, and the iPhone
// or iPad video of a dual recording with its player and picture-in-picture
// layout; and the device frame an iPhone or iPad recording starts with.

#include "editor/model/editor_view_model.h"

#include "platform/core/log.h"
#include "platform/media/media_player.h"
#include "records/app_state.h"
#include "records/companion_movies.h"

#include <algorithm>

namespace kestrova {

namespace fs = std::filesystem;

namespace {

// The picture-in-picture's size when a dual recording is opened.
constexpr double kDualPipScale = 0.35;

}  // namespace

std::optional<fs::path> EditorViewModel::lastRecordingCompanion(const std::optional<fs::path>& last) const {
    const std::optional<fs::path>& main = view_.mainVideoURL;
    // A remembered recording is used only when it belongs to the same recording as the main video.
    if (!last || !main || !isSameRecording(*last, *main)) return std::nullopt;
    std::error_code error;
    // The error_code overload does not throw. If the comparison fails it yields false, and the
    // path still has to pass readableFile.
    if (fs::equivalent(*last, *main, error)) return std::nullopt;
    return readableFile(*last);
}

std::optional<fs::path> EditorViewModel::cameraVideoURL() const {
    const std::optional<fs::path>& main = view_.mainVideoURL;
    if (main) {
        const fs::path folder = main->parent_path();
        // stem() drops the extension. For example, with main "demo_mac.mov", the lookup tries
        // demo_mac_camera.mp4 and then demo_camera.mp4.
        std::string name = main->stem().string();
        if (auto beside = readableFile(folder / (name + "_camera.mp4"))) return beside;
        if (name.ends_with("_mac") || name.ends_with("_ios")) {
            // Four characters are removed, which is the length of "_mac" or "_ios".
            name.resize(name.size() - 4);
            if (auto shared = readableFile(folder / (name + "_camera.mp4"))) return shared;
        }
    }
    // The remembered last camera recording is used only when no file sits beside the main video.
    return lastRecordingCompanion(AppState::shared().lastCameraRecordingURL());
}

std::optional<fs::path> EditorViewModel::iosVideoURL() const {
    const std::optional<fs::path>& main = view_.mainVideoURL;
    if (main) {
        if (const auto companion = iosCompanionMovie(*main)) {
            if (auto found = readableFile(*companion)) return found;
        }
    }
    return lastRecordingCompanion(AppState::shared().lastIOSDeviceRecordingURL());
}

// Each call looks the companion file up again.
bool EditorViewModel::isDualRecording() const { return iosVideoURL().has_value(); }

void EditorViewModel::setupDualRecording(bool applyIOSFrameDefault) {
    const std::optional<fs::path> iosVideo = iosVideoURL();
    if (!iosVideo) {
        // Without an iPhone or iPad video, any previous player is cleared and the layout is left
        // as it was.
        setIosVideoPlayer(nullptr);
        return;
    }
    platform::logLine(QStringLiteral("Dual recording detected - setting up iOS device video: ") +
                      QString::fromStdString(iosVideo->filename().string()));
    // Pictures only: the iPhone or iPad video is shown without its sound.
    auto iosPlayer = std::make_shared<platform::MediaPlayer>(packageFile(*iosVideo), nullptr);
    iosPlayer->setMuted(true);
    setIosVideoPlayer(iosPlayer);

    // Only the listed fields are reset. The rest of the current settings carry over.
    DualVideoSettings layout = view_.dualVideoSettings;
    layout.layout = DualVideoLayout::pipIosOnMac;
    layout.pipPosition = DualVideoPipPosition::bottomRight;
    layout.pipScale = kDualPipScale;
    layout.pipCornerRadius = 12;
    layout.pipBorderWidth = 0;
    // Without the frame default, the layout gets no device frame.
    layout.iosDeviceFrameType = applyIOSFrameDefault ? DeviceFrameType::iphone17Pro : DeviceFrameType::none;
    layout.iosDeviceFrameColor = DeviceFrameColor::deepSpace;
    setDualVideoSettings(layout);

    if (applyIOSFrameDefault) {
        // The frame follows the video's shape once the player has read it,
        // unless the frame was changed in the meantime.
        const auto refine = [this, observed = std::weak_ptr<platform::MediaPlayer>(iosPlayer)] {
            const auto reporting = observed.lock();
            if (!reporting || reporting != view_.iosVideoPlayer || !reporting->info()) return;
            const auto& tracks = reporting->info()->videoTracks;
            if (tracks.empty() || view_.dualVideoSettings.iosDeviceFrameType != DeviceFrameType::iphone17Pro) return;
            const QSizeF size = tracks.front().displaySize();
            DualVideoSettings refined = view_.dualVideoSettings;
            refined.iosDeviceFrameType = recommendedFrame(size.width(), size.height());
            setDualVideoSettings(refined);
        };
        if (iosPlayer->status() == platform::MediaPlayer::Status::loading) {
            // While the player is loading, the refinement waits for one status change and then
            // disconnects.
            connect(iosPlayer.get(), &platform::MediaPlayer::statusChanged, this, refine,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        } else {
            // A player that is already loaded is still refined through the event queue, so this
            // runs after setup returns.
            QMetaObject::invokeMethod(this, refine, Qt::QueuedConnection);
        }
    }
    platform::logLine(QStringLiteral("Dual video layout initialized: ") + enumText(view_.dualVideoSettings.layout));
}

void EditorViewModel::applyInitialDeviceFrameDefault() {
    // The default applies at most once, and only when no device frame is set and the recording is
    // from an iPhone or iPad.
    if (!appliesInitialDeviceFrameDefaults || didApplyInitialDeviceFrameDefault) return;
    if (state_.deviceFrameType != DeviceFrameType::none || !isIOSDeviceRecording()) return;
    const QSizeF video = view_.videoSize;
    // An unknown video size returns without setting the flag, so a later call can try again.
    if (video.width() <= 0 || video.height() <= 0) return;
    publish(state_.deviceFrameType, recommendedFrame(video.width(), video.height()));
    didApplyInitialDeviceFrameDefault = true;
}

void EditorViewModel::syncIOSVideoPlayer() {
    const std::shared_ptr<platform::MediaPlayer>& ios = view_.iosVideoPlayer;
    if (!player_ || !ios) return;
    // The companion player copies the main player's position and rate, and does nothing if either
    // player is missing.
    ios->seek(player_->currentTime());
    ios->setRate(player_->rate());
}

}  // namespace kestrova
