#include "editor/window/synced_camera_views.h"

#include "platform/media/media_player.h"
#include "project/annotation.h"
#include "rendering/exact/export_frame_view.h"

#include <QObject>

namespace kestrova {

SyncedCameraViews::SyncedCameraViews(std::function<void()> frameChanged) : frameChanged_(std::move(frameChanged)) {}

SyncedCameraViews::~SyncedCameraViews() = default;

void SyncedCameraViews::update(const ExportFrameState& frame, bool isPlaying) {
    std::map<QUuid, std::unique_ptr<SyncedCameraView>> kept;
    for (const Annotation* annotation : ExportFrameView(frame).visibleAnnotations()) {
        if (annotation->type != AnnotationType::camera || !annotation->cameraVideoURL) continue;
        auto found = views_.find(annotation->id);
        std::unique_ptr<SyncedCameraView> view;
        if (found != views_.end() && found->second->videoURL() == *annotation->cameraVideoURL) {
            view = std::move(found->second);
        } else {
            view = std::make_unique<SyncedCameraView>(*annotation->cameraVideoURL);
            QObject::connect(&view->player(), &platform::MediaPlayer::frameChanged, &view->player(),
                             [this] { frameChanged_(); });
        }
        view->update(frame.time, isPlaying);
        kept[annotation->id] = std::move(view);
    }
    views_ = std::move(kept);
}

std::map<QUuid, platform::VideoFrame> SyncedCameraViews::currentFrames() const {
    std::map<QUuid, platform::VideoFrame> frames;
    for (const auto& [id, view] : views_) {
        if (view->currentFrame().isValid()) frames[id] = view->currentFrame();
    }
    return frames;
}

const SyncedCameraView* SyncedCameraViews::find(const QUuid& annotationID) const {
    const auto found = views_.find(annotationID);
    return found != views_.end() ? found->second.get() : nullptr;
}

}  // namespace kestrova
