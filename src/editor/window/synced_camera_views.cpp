/*
 * Rebuilds, on each update, one SyncedCameraView per camera file that a visible camera overlay
 * uses. update fills shown_ with each overlay's file and views_ with exactly those files' players.
 * currentFrames and find rely on that when they look files up with at().
 */
#include "editor/window/synced_camera_views.h"

#include "platform/media/media_player.h"
#include "project/annotation.h"
#include "rendering/exact/export_frame_view.h"

#include <QObject>

namespace kestrova {

SyncedCameraViews::SyncedCameraViews(std::function<void()> frameChanged,
                                     std::function<platform::ReadableFile(const std::filesystem::path&)> readable)
    : frameChanged_(std::move(frameChanged)), readable_(std::move(readable)) {}

SyncedCameraViews::~SyncedCameraViews() = default;

void SyncedCameraViews::update(const ExportFrameState& frame, bool isPlaying) {
    shown_.clear();
    std::map<std::filesystem::path, std::unique_ptr<SyncedCameraView>> kept;
    for (const Annotation* annotation : ExportFrameView(frame).visibleAnnotations()) {
        if (annotation->type != AnnotationType::camera || !annotation->cameraVideoURL) continue;
        const std::filesystem::path& file = *annotation->cameraVideoURL;
        shown_[annotation->id] = file;
        // A second overlay on the same file shares the player already moved, so each player is
        // updated once per call.
        if (kept.count(file)) continue;
        std::unique_ptr<SyncedCameraView>& view = kept[file];
        if (auto found = views_.find(file); found != views_.end()) {
            view = std::move(found->second);
        } else {
            view = std::make_unique<SyncedCameraView>(readable_(file));
            // The player is the connection's context, so the connection goes away with the player.
            QObject::connect(&view->player(), &platform::MediaPlayer::frameChanged, &view->player(),
                             [this] { frameChanged_(); });
        }
        view->update(frame.time, isPlaying);
    }
    // Players still in the old map belong to files no longer shown and are destroyed here.
    views_ = std::move(kept);
}

std::map<QUuid, platform::VideoFrame> SyncedCameraViews::currentFrames() const {
    std::map<QUuid, platform::VideoFrame> frames;
    for (const auto& [id, file] : shown_) {
        const platform::VideoFrame& picture = views_.at(file)->currentFrame();
        if (picture.isValid()) frames[id] = picture;
    }
    return frames;
}

const SyncedCameraView* SyncedCameraViews::find(const QUuid& annotationID) const {
    const auto found = shown_.find(annotationID);
    return found != shown_.end() ? views_.at(found->second).get() : nullptr;
}

}  // namespace kestrova
