#pragma once

#include "editor/model/editor_undo_state.h"
#include "planning/zoom_motion_engine.h"
#include "project/editor_state.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"

#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QUuid>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QUndoStack;

namespace kestrova {

namespace platform {
class MediaPlayer;
}

struct EditorProject;

// The editor window's observable state, one per window, main thread only.
// Every assignment of a property emits changed(), also when the value stays
// the same; views redraw from it.
//
// Edits register an undo step first (registerUndo) and then change the
// state. The model steers the preview player: playback stays inside the
// playable range, skips trim segments and the gaps between clips and plays
// each clip at its speed; on every tick and seek it publishes the time, the
// cursor, the recent click and the zoom the canvas draws. A background sound
// plays along on a player of its own.
//
// The editor window fills a new model in this order: the side files
// (loadMouseTrackingData, loadKeyboardTrackingData), then setupPlayer once
// the recording's duration is known; it hands over its undo stack when its
// window is known (setUndoManager) and calls teardownPlayer when it closes.
class EditorViewModel : public QObject {
    Q_OBJECT
public:
    // What the model needs from the system; tests replace the clock.
    struct Services {
        // Seconds of a steady clock, for coalescing undo steps.
        std::function<double()> clock;
        // A player for a background sound file (sound only).
        std::function<std::shared_ptr<platform::MediaPlayer>(const std::filesystem::path&)> makeSoundPlayer;

        static Services system();
    };

    // Undo steps of one key coalesce within this interval (the crop region's
    // within cropRegionUndoInterval).
    static constexpr double undoCoalesceInterval = 0.25;
    static constexpr double cropRegionUndoInterval = 0.35;
    // The periodic playback tick.
    static constexpr double tickInterval = 1.0 / 60;

    explicit EditorViewModel(Services services = Services::system(), QObject* parent = nullptr);
    ~EditorViewModel() override;

    // The state a project keeps, with the camera video as found now.
    EditorState editorState() const;

    // Fills the state from an opened project: every field the document holds,
    // in a fixed order, each a change of its own; selections are cleared.
    // File names resolve against `packageFolder`. Registers no undo step.
    void applyProject(const EditorProject& project, const std::filesystem::path& packageFolder);

    // The camera video of the main recording: "<name>_camera.mp4" beside the
    // main video, else the same without a trailing "_mac" or "_ios", else
    // the last camera recording; each only when the file exists.
    std::optional<std::filesystem::path> cameraVideoURL() const;

#define KESTROVA_EDITOR_PROPERTY(Type, name, Name)                              \
    const Type& name() const { return state_.name; }                            \
    void set##Name(Type value) { publish(state_.name, std::move(value)); }
#define KESTROVA_VIEW_PROPERTY(Type, name, Name)                                \
    const Type& name() const { return view_.name; }                             \
    void set##Name(Type value) { publish(view_.name, std::move(value)); }

    KESTROVA_EDITOR_PROPERTY(std::vector<EditSegment>, segments, Segments)
    KESTROVA_EDITOR_PROPERTY(std::vector<TimelineClip>, timelineClips, TimelineClips)
    KESTROVA_EDITOR_PROPERTY(std::vector<TimelineMarker>, markers, Markers)
    KESTROVA_EDITOR_PROPERTY(std::vector<Annotation>, annotations, Annotations)
    KESTROVA_EDITOR_PROPERTY(double, headTrim, HeadTrim)
    KESTROVA_EDITOR_PROPERTY(double, tailTrim, TailTrim)
    KESTROVA_EDITOR_PROPERTY(BackgroundType, backgroundType, BackgroundType)
    KESTROVA_EDITOR_PROPERTY(QColor, customBackgroundColor, CustomBackgroundColor)
    KESTROVA_EDITOR_PROPERTY(QString, selectedWallpaper, SelectedWallpaper)
    KESTROVA_EDITOR_PROPERTY(GradientPreset, selectedGradient, SelectedGradient)
    KESTROVA_EDITOR_PROPERTY(std::optional<QImage>, customImage, CustomImage)
    KESTROVA_EDITOR_PROPERTY(double, backgroundPadding, BackgroundPadding)
    KESTROVA_EDITOR_PROPERTY(CaptureAspectRatio, canvasAspectRatio, CanvasAspectRatio)
    KESTROVA_EDITOR_PROPERTY(CanvasContentModeSetting, canvasContentMode, CanvasContentMode)
    KESTROVA_EDITOR_PROPERTY(bool, canvasCropEnabled, CanvasCropEnabled)
    KESTROVA_EDITOR_PROPERTY(VideoCropRegion, canvasCropRegion, CanvasCropRegion)
    KESTROVA_EDITOR_PROPERTY(CursorStyle, cursorStyle, CursorStyle)
    KESTROVA_EDITOR_PROPERTY(double, mouseSize, MouseSize)
    KESTROVA_EDITOR_PROPERTY(ClickEffect, clickEffect, ClickEffect)
    KESTROVA_EDITOR_PROPERTY(QColor, ringColor, RingColor)
    KESTROVA_EDITOR_PROPERTY(double, cursorSmoothing, CursorSmoothing)
    KESTROVA_EDITOR_PROPERTY(DeviceFrameType, deviceFrameType, DeviceFrameType)
    KESTROVA_EDITOR_PROPERTY(DeviceFrameColor, deviceFrameColor, DeviceFrameColor)
    KESTROVA_EDITOR_PROPERTY(bool, includeCameraOverlay, IncludeCameraOverlay)
    KESTROVA_EDITOR_PROPERTY(bool, includeOriginalAudioInExport, IncludeOriginalAudioInExport)
    KESTROVA_EDITOR_PROPERTY(std::optional<BackgroundSoundPreset>, backgroundSoundPreset, BackgroundSoundPreset)
    KESTROVA_EDITOR_PROPERTY(std::optional<std::filesystem::path>, customBackgroundSoundURL, CustomBackgroundSoundURL)
    KESTROVA_EDITOR_PROPERTY(std::optional<QString>, customBackgroundSoundFile, CustomBackgroundSoundFile)
    KESTROVA_EDITOR_PROPERTY(double, backgroundSoundVolume, BackgroundSoundVolume)
    KESTROVA_EDITOR_PROPERTY(bool, backgroundSoundLoop, BackgroundSoundLoop)

    KESTROVA_VIEW_PROPERTY(std::optional<EditSegment>, selectedSegment, SelectedSegment)
    KESTROVA_VIEW_PROPERTY(std::optional<TimelineClip>, selectedClip, SelectedClip)
    KESTROVA_VIEW_PROPERTY(std::optional<QUuid>, selectedAnnotationID, SelectedAnnotationID)
    KESTROVA_VIEW_PROPERTY(std::optional<QUuid>, selectedMarkerID, SelectedMarkerID)
    KESTROVA_VIEW_PROPERTY(std::optional<std::filesystem::path>, mainVideoURL, MainVideoURL)
    KESTROVA_VIEW_PROPERTY(double, currentTime, CurrentTime)
    KESTROVA_VIEW_PROPERTY(double, duration, Duration)
    KESTROVA_VIEW_PROPERTY(bool, isPlaying, IsPlaying)
    KESTROVA_VIEW_PROPERTY(bool, isPreviewingTrimSegment, IsPreviewingTrimSegment)
    KESTROVA_VIEW_PROPERTY(double, currentZoom, CurrentZoom)
    KESTROVA_VIEW_PROPERTY(double, currentCenterX, CurrentCenterX)
    KESTROVA_VIEW_PROPERTY(double, currentCenterY, CurrentCenterY)
    KESTROVA_VIEW_PROPERTY(std::optional<MouseTrackData>, mouseTrackData, MouseTrackData)
    KESTROVA_VIEW_PROPERTY(std::optional<KeyboardTrackData>, keyboardTrackData, KeyboardTrackData)
    KESTROVA_VIEW_PROPERTY(QPointF, currentCursorPosition, CurrentCursorPosition)  // recorded-frame pixels
    KESTROVA_VIEW_PROPERTY(std::optional<MouseClickEvent>, recentClick, RecentClick)
    KESTROVA_VIEW_PROPERTY(QSizeF, videoSize, VideoSize)  // display size of the recording
    KESTROVA_VIEW_PROPERTY(DualVideoSettings, dualVideoSettings, DualVideoSettings)
    KESTROVA_VIEW_PROPERTY(std::shared_ptr<platform::MediaPlayer>, iosVideoPlayer, IosVideoPlayer)
#undef KESTROVA_EDITOR_PROPERTY
#undef KESTROVA_VIEW_PROPERTY

    // Set by the window before loading: the editor opened a recording
    // without a project folder.
    bool appliesInitialDeviceFrameDefaults = false;
    bool didApplyInitialDeviceFrameDefault = false;
    // The user chose a ring colour.
    bool didCustomizeClickColor = false;
    // "wallpaper_1" ... "wallpaper_18".
    const std::vector<QString>& wallpapers() const { return wallpapers_; }

    // Undo: the window's stack, held weakly; only the first one handed over
    // is taken (while it lives).
    QUndoStack* undoManager() const;
    void setUndoManager(QUndoStack* stack);
    const std::optional<QString>& lastUndoCoalesceKey() const { return lastUndoCoalesceKey_; }

    EditorUndoState captureUndoState() const;
    // Writes a snapshot back (the body of an undo or redo step). A following
    // keyed edit starts a step of its own.
    void restoreUndoState(const EditorUndoState& state);
    // Registers a step that returns the model to its present state, named
    // `actionName`. Steps with the same key within `interval` seconds of the
    // last keyed registration make one step. Without an undo manager nothing
    // is registered.
    void registerUndo(const QString& actionName, const std::optional<QString>& coalesceKey = std::nullopt,
                      double interval = undoCoalesceInterval);

    // The trim segments, sorted by start (stable).
    std::vector<EditSegment> sortedTrimSegments() const;
    // A clip plays at another speed than 1.
    bool hasSpeedEdits() const;
    // The preview player is muted unless the recording's sound goes into the
    // export and no clip plays at another speed.
    void applyPlayerMuteRule();

    // Opening a recording.
    void loadMouseTrackingData(const std::filesystem::path& videoFile);
    void loadKeyboardTrackingData(const std::filesystem::path& videoFile);
    void setupPlayer(std::shared_ptr<platform::MediaPlayer> player, double duration);
    // Pauses the player and the companion players, detaches the observers
    // (once) and tears the background sound down.
    void teardownPlayer();
    const std::shared_ptr<platform::MediaPlayer>& player() const { return player_; }

    // Playback.
    void handlePeriodicTimeUpdate(double time);
    void updateCursorState();
    void updateCurrentZoom();
    bool enforcePlaybackBounds(double time);
    void skipTrimmedRanges(double time);
    std::optional<TimelineClip> clipAt(double time) const;
    void skipRemovedClipGaps(double time);
    void applyClipPlaybackRate(double time);
    void seek(double time);
    // Starts playing; from the start of the playable range when nothing of
    // the edit is left to play from the playhead.
    void play();
    void pause();
    // The playable range and the furthest a seek goes.
    double playableStart() const;
    double playableEnd() const;
    double seekLimit() const;
    ZoomMotionEngine& zoomMotionEngine() { return zoomMotionEngine_; }

    // Dual recordings. Stores the picture-in-picture position and, for a
    // corner, moves the picture-in-picture's centre there (a custom position
    // keeps the centre); one undo step "Change Position" per call.
    void setDualVideoPipPosition(DualVideoPipPosition position);

    // Background sound.
    std::optional<std::filesystem::path> backgroundSoundURL();
    void syncBackgroundSound(bool alignPosition);
    void setupBackgroundSoundPlayer(const std::filesystem::path& url);
    void alignBackgroundSoundPosition();
    void handleBackgroundSoundEnded();
    void teardownBackgroundSoundPlayer();
    const std::shared_ptr<platform::MediaPlayer>& backgroundSoundPlayer() const { return backgroundSoundPlayer_; }

signals:
    void changed();

private:
    // Published state beyond what a project keeps.
    struct ViewState {
        std::optional<EditSegment> selectedSegment;
        std::optional<TimelineClip> selectedClip;
        std::optional<QUuid> selectedAnnotationID;
        std::optional<QUuid> selectedMarkerID;
        std::optional<std::filesystem::path> mainVideoURL;
        double currentTime = 0;
        double duration = 0;
        bool isPlaying = false;
        bool isPreviewingTrimSegment = false;
        double currentZoom = 1;
        double currentCenterX = 0.5;
        double currentCenterY = 0.5;
        std::optional<MouseTrackData> mouseTrackData;
        std::optional<KeyboardTrackData> keyboardTrackData;
        QPointF currentCursorPosition;
        std::optional<MouseClickEvent> recentClick;
        QSizeF videoSize;
        DualVideoSettings dualVideoSettings;
        std::shared_ptr<platform::MediaPlayer> iosVideoPlayer;
    };

    template <typename T>
    void publish(T& field, T value) {
        field = std::move(value);
        emit changed();
    }

    void resetZoom();
    void handlePlayerRateChange();
    void applyLoadedVideoSize(QSizeF displaySize, QSizeF naturalSize);
    void seekPlayer(double time, std::function<void(bool)> completion = {});
    bool isAtEndOfEdit(double time) const;

    Services services_;
    EditorState state_;
    ViewState view_;
    std::vector<QString> wallpapers_;

    QPointer<QUndoStack> undoManager_;
    std::optional<QString> lastUndoCoalesceKey_;
    double lastUndoCoalesceTime_ = 0;

    std::shared_ptr<platform::MediaPlayer> player_;
    std::optional<int> timeObserver_;
    QMetaObject::Connection rateObservation_;
    QMetaObject::Connection videoSizeObservation_;
    ZoomMotionEngine zoomMotionEngine_;

    std::shared_ptr<platform::MediaPlayer> backgroundSoundPlayer_;
    std::optional<std::filesystem::path> backgroundSoundPlayerURL_;
    std::vector<QMetaObject::Connection> backgroundSoundObservers_;
    // Preset sounds synthesised so far, and those being synthesised.
    std::map<BackgroundSoundPreset, std::filesystem::path> presetSoundFiles_;
    std::set<BackgroundSoundPreset> presetSoundsPending_;
};

}  // namespace kestrova
