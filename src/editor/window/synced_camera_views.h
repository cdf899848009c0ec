#pragma once

#include "editor/window/synced_camera_view.h"
#include "platform/media/frame.h"

#include <QUuid>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace kestrova {

struct ExportFrameState;

// The synced camera players of the camera overlays the preview canvas shows:
// one per camera file, shared by every overlay shown on it (all of them show
// the file at the playhead), so that an overlay following another on the
// same file goes on with its player rather than opening the file again. A
// file gets a new player when an overlay on it comes onto the canvas after
// none was shown, and loses it when the last one leaves. Main thread only.
class SyncedCameraViews {
public:
    // `frameChanged` runs whenever one of the players shows another picture;
    // `readable` says how a camera file is to be read (from inside the
    // editor's package).
    SyncedCameraViews(std::function<void()> frameChanged,
                      std::function<platform::ReadableFile(const std::filesystem::path&)> readable);
    ~SyncedCameraViews();

    // Keeps the players of the camera overlays that `frame` shows and brings
    // each in step with the frame's time and the editor's play state.
    void update(const ExportFrameState& frame, bool isPlaying);

    // The pictures of the shown overlays, by annotation id; an overlay whose
    // player has none is left out.
    std::map<QUuid, platform::VideoFrame> currentFrames() const;

    // The player of an overlay; null for one not shown or without a file.
    const SyncedCameraView* find(const QUuid& annotationID) const;

private:
    std::function<void()> frameChanged_;
    std::function<platform::ReadableFile(const std::filesystem::path&)> readable_;
    std::map<std::filesystem::path, std::unique_ptr<SyncedCameraView>> views_;
    // The camera file of each overlay shown.
    std::map<QUuid, std::filesystem::path> shown_;
};

}  // namespace kestrova
