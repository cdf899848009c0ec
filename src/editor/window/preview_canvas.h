#pragma once

#include "editor/model/playback_moment.h"
#include "editor/window/canvas_interaction.h"
#include "editor/window/player_layer_container_view.h"
#include "editor/window/preview_look_ahead.h"
#include "rendering/annotation_images.h"
#include "rendering/exact/export_frame_geometry.h"
#include "rendering/exact/export_frame_state.h"

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kestrova {

namespace platform {
class MediaPlayer;
}

class AnnotationLayers;
class CameraPlacementMotion;
class CoalescedCall;
class EditorView;
class EditorViewModel;
class FocusPointEditor;
class PreviewRenderQueue;
struct PreviewFrame;
class SyncedCameraView;
class SyncedCameraViews;

// The editor's preview canvas: the recording as the export renders it
// (background, padding, crop, device frame or dual video, the zoom of the
// moment, annotations, pointer, click effect and typing bubble), drawn by
// the export's frame picture from the window's player and the model's
// published state, and over it the editing aids: the annotations' handles
// and selection outlines (drawn into the picture), the focus-point editor of
// a selected zoom segment and the zoom badge. Until the window has a player
// it shows its background under a loading indicator.
//
// The annotations shown take the pointer: the canvas's CanvasInteraction
// gets the hit regions of the frame last built (made when the pointer needs
// them, not at every build of a playing preview), and the mouse events go
// there (selecting, moving, dragging handles).
//
// Every change of the model, the window or a player's picture rebuilds it,
// once per pass of the event loop: the canvas reads the state into a
// PreviewFrame and a worker draws it, scaling the video there too, so the
// main thread never waits for a picture or a decode. Playing, it reads the
// state of a tick to come instead (the cursor, the click and the zoom of
// that time, the player's frame decoded for it), so that a picture that
// takes longer than a tick to draw still shows at its tick; a change drops
// what was drawn ahead. Still, once its picture shows, it draws the first
// ticks of playing on from the playhead the same way, so that playing shows
// a new picture from its first tick. The size of the widget
// is the canvas size W × H, in points; the picture has the window's pixel
// density.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(EditorView& view, QWidget* parent = nullptr);
    ~PreviewCanvas() override;

    // The video rectangle R and the source frame F of the last build.
    const ExportVideoLayout& videoLayout() const { return layout_; }
    // The corner radius of R at the last build.
    double videoCornerRadius() const { return videoCornerRadius_; }
    const PlayerLayerContainerView& playerLayer() const { return playerLayer_; }
    // The pointer's interaction, its regions those of the last build.
    const CanvasInteraction& interaction();
    FocusPointEditor* focusPointEditor() const { return focusPointEditor_; }
    // The latest picture drawn; null before the first.
    const QImage& picture() const { return picture_; }
    // The picture shows the state as it is now: no build is due and none is
    // being drawn.
    bool isUpToDate() const;

    // The dual-recording preview, laid over R while the canvas shows the two
    // videos of a dual recording (under the focus-point editor); the canvas
    // owns it and repaints it with every build. Its picture lies beneath it
    // in the canvas's own.
    void setDualVideoPreview(QWidget* preview);

    // The synced camera player of a camera overlay on the canvas; null for
    // one not shown or without a camera file.
    const SyncedCameraView* cameraView(const QUuid& annotationID) const;
    // A camera overlay on its way to the place of a new display.
    const CameraPlacementMotion& cameraMotion() const { return *cameraMotion_; }

signals:
    // A new picture arrived and is shown.
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Something the picture shows besides the playhead's moment changed:
    // the pictures drawn ahead are dropped, and the next build draws anew.
    void changed();
    void build();
    // The model plays and its player's clock runs.
    bool playsOn() const;
    void followPlayers();
    // Follows `player`'s frames; false when it already did.
    bool follow(QPointer<platform::MediaPlayer>& followed, QMetaObject::Connection& connection,
                platform::MediaPlayer* player);
    void showPicture(const QImage& picture);
    // Asks `frame`'s picture for `time` of the playing clock; false when the
    // queue refused it.
    bool submitAhead(PreviewFrame frame, double time);
    // Still and done drawing, draws the pictures of the first ticks of
    // playing on from the playhead, so that they show from the first tick.
    void drawFirstTicksAhead();
    // Gives the interaction the regions of the last build, unless it has them.
    void updateRegions();
    // The frame of the model's state at `ahead` of playing on, or now, with
    // a camera overlay on its way to a new place drawn where it is on the
    // way; none where the players have no picture for `ahead` yet.
    std::optional<PreviewFrame> makeFrame(QSizeF canvas, const std::optional<PlaybackMoment>& ahead);
    std::optional<PreviewFrame> frameOf(QSizeF canvas, const std::optional<Annotation>& live,
                                        const std::optional<PlaybackMoment>& ahead);

    EditorView& view_;
    EditorViewModel& model_;
    PlayerLayerContainerView playerLayer_;
    ExportVideoLayout layout_;
    double videoCornerRadius_ = 0;
    QImage picture_;
    CoalescedCall* rebuild_;
    CameraPlacementMotion* cameraMotion_;
    PreviewRenderQueue* renderQueue_;
    std::unique_ptr<SyncedCameraViews> cameraViews_;
    FocusPointEditor* focusPointEditor_;
    QWidget* loadingIndicator_;
    QPointer<QWidget> dualVideoPreview_;
    CanvasInteraction interaction_;
    // The state of the last build, for its hit regions; none while loading.
    std::optional<ExportFrameState> regionsFrame_;
    bool regionsOutdated_ = false;
    // Measures the annotations' texts for their hit regions, as the
    // picture's painter does.
    QImage measure_{1, 1, QImage::Format_ARGB32_Premultiplied};
    // The pictures that annotations name but do not hold, decoded once.
    AnnotationImageCache pictures_;
    // The annotations' kept layers, shared by the pictures drawn.
    std::shared_ptr<AnnotationLayers> annotationLayers_;
    QPointer<platform::MediaPlayer> mainPlayer_;
    QPointer<platform::MediaPlayer> companionPlayer_;
    QMetaObject::Connection mainFrames_;
    QMetaObject::Connection companionFrames_;
    QMetaObject::Connection mainDecodedAhead_;
    // What the last build saw: the model's revision and playhead, and
    // whether the canvas changed since.
    uint64_t builtRevision_ = 0;
    std::optional<double> builtTime_;
    bool changed_ = true;
    // The times playing asks pictures for.
    PreviewLookAhead lookAhead_;
};

}  // namespace kestrova
