#pragma once

#include "editor/window/synced_camera_view.h"
#include "platform/media/frame.h"

#include <QUuid>

#include <functional>
#include <map>
#include <memory>

namespace kestrova {

struct ExportFrameState;

// The synced camera players of the camera overlays the preview canvas shows,
// one per overlay with a camera file, by the annotation's id. An overlay gets
// a new player when it comes onto the canvas (again) or its camera file
// changes, and loses it when it leaves. Main thread only.
class SyncedCameraViews {
public:
    // `frameChanged` runs whenever one of the players shows another picture.
    explicit SyncedCameraViews(std::function<void()> frameChanged);
    ~SyncedCameraViews();

    // Keeps the players of the camera overlays that `frame` shows and brings
    // each in step with the frame's time and the editor's play state.
    void update(const ExportFrameState& frame, bool isPlaying);

    // The pictures of the players, by annotation id; a player without one is
    // left out.
    std::map<QUuid, platform::VideoFrame> currentFrames() const;

    // The player of an overlay; null for one not shown or without a file.
    const SyncedCameraView* find(const QUuid& annotationID) const;

private:
    std::function<void()> frameChanged_;
    std::map<QUuid, std::unique_ptr<SyncedCameraView>> views_;
};

}  // namespace kestrova
