#pragma once

#include "editor/window/player_layer_filters.h"
#include "platform/media/frame.h"
#include "project/annotation.h"
#include "rendering/exact/export_frame_state.h"

#include <QImage>
#include <QSizeF>
#include <QUuid>

#include <map>

#include <optional>

namespace kestrova {

class AnnotationImageCache;
class EditorViewModel;
class PlayerLayerContainerView;
struct PlaybackMoment;

// One picture of the preview canvas: the exact frame state of the moment (in
// canvas points), the players' pictures as they were, and how the player
// layer scales them. The canvas makes it on the main thread, from values
// only; a worker draws it with the export's frame picture, so the preview
// shows what the export renders.
struct PreviewFrame {
    // Output size = the canvas size, so one output pixel is one point.
    ExportFrameState state;
    // The main player's current picture; invalid before the first.
    platform::VideoFrame video;
    // The iPhone or iPad player's picture of a dual recording.
    platform::VideoFrame companion;
    // The synced camera players' pictures, by camera annotation id.
    std::map<QUuid, platform::VideoFrame> cameraFrames;
    PlayerLayerFilters filters;
    // Device pixels per point.
    double contentsScale = 1;
    // No player yet: the background alone, under the loading indicator.
    bool loading = false;

    // The model's state now, on a canvas of `canvas` points, with the
    // pictures of `layer`'s player and the model's iPhone or iPad player.
    // The selected annotation is the one being edited (shown even when camera
    // overlays are off); `live` stands in for the stored annotation of its id
    // (a box being dragged). `pictures` gives the annotations that name a
    // picture file but hold none its decoded picture, here, so no worker
    // reads a file.
    static PreviewFrame make(const EditorViewModel& model, QSizeF canvas, const PlayerLayerContainerView& layer,
                             const std::optional<Annotation>& live = std::nullopt,
                             AnnotationImageCache* pictures = nullptr);
    // The same at `moment` of playing on (its time, cursor and zoom), with
    // the players' pictures of that time; none while the main player has no
    // picture decoded for it (a seek under way).
    static std::optional<PreviewFrame> makeAhead(const EditorViewModel& model, const PlaybackMoment& moment,
                                                 QSizeF canvas, const PlayerLayerContainerView& layer,
                                                 const std::optional<Annotation>& live = std::nullopt,
                                                 AnnotationImageCache* pictures = nullptr);

    // The canvas's pixels: its size times the contents scale, with that
    // device pixel ratio set. The main video is the layer's picture of the
    // part the canvas shows of it (cut, scaled and sharpened here), the
    // videos of a dual recording are drawn whole; over the frame the editing
    // aids. Null for an empty canvas. Drawn into `reused` where it is a
    // picture of that size held by no one else. `video`, where given, keeps
    // the memory of the main video's scaled picture from one picture to the
    // next (one per drawing thread). Any thread.
    QImage render(QImage reused = {}, QImage* video = nullptr) const;
};

// The typing bubble's size on a canvas whose video is `videoWidth` points
// wide: in proportion to a 390-point phone screen, within 0.85 ... 1.35.
double typingContentScale(double videoWidth);

}  // namespace kestrova
