#pragma once

#include "editor/model/editor_undo_state.h"
#include "editor/model/playback_moment.h"
#include "editor/model/track_load.h"
#include "planning/time_range.h"
#include "planning/zoom_motion_engine.h"
#include "platform/core/bounded_file.h"
#include "project/annotation_preset.h"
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

struct CameraOverlayRecommendation;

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
// the recording's duration is known, then setupDualRecording, then the
// automatic passes once (applyAutoZoom without an action name when there is
// no zoom segment yet, applyAutoKeystrokeAnnotations when
// canGenerateAutoKeystrokes, applyAutoCameraOverlays); it hands over its undo
// stack when its window is known (setUndoManager) and calls teardownPlayer
// when it closes.
//
// Commands. Every editing command below registers one undo step named as its
// comment says (the window's Edit menu shows it) and then changes the state;
// a command that finds nothing to do registers nothing unless its comment
// says otherwise. Continuous edits pass a coalescing key, so that a drag
// makes one step per undoCoalesceInterval. Items are found by `id`;
// selections are kept as a copy (selectedSegment, selectedClip) or an
// identity (selectedAnnotationID, selectedMarkerID). The views that edit a
// property directly (timeline, canvas, inspectors, panels) call registerUndo
// with their own name and key, then the property's setter.
class EditorViewModel : public QObject {
    Q_OBJECT
public:
    // What the model needs from the system; tests replace the clock.
    struct Services {
        // Seconds of a steady clock, for coalescing undo steps.
        std::function<double()> clock;
        // A player for a background sound file (sound only).
        std::function<std::shared_ptr<platform::MediaPlayer>(const platform::ReadableFile&)> makeSoundPlayer;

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

#define KESTROVA_EDITOR_PROPERTY(Type, name, Name)                              \
    const Type& name() const { return state_.name; }                            \
    void set##Name(Type value) { publish(state_.name, std::move(value)); }
#define KESTROVA_EDITOR_GETTER(Type, name) \
    const Type& name() const { return state_.name; }
#define KESTROVA_VIEW_PROPERTY(Type, name, Name)                                \
    const Type& name() const { return view_.name; }                             \
    void set##Name(Type value) { publish(view_.name, std::move(value)); }
// The playhead's moment: what a tick of playing changes, and whether it
// plays (a moment's picture is the same playing or still).
#define KESTROVA_MOMENT_PROPERTY(Type, name, Name)                              \
    const Type& name() const { return view_.name; }                             \
    void set##Name(Type value) { publishMoment(view_.name, std::move(value)); }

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
    KESTROVA_EDITOR_GETTER(CaptureAspectRatio, canvasAspectRatio)  // set by setCanvasAspectRatio, a command
    KESTROVA_EDITOR_PROPERTY(CanvasContentModeSetting, canvasContentMode, CanvasContentMode)
    KESTROVA_EDITOR_PROPERTY(bool, canvasCropEnabled, CanvasCropEnabled)
    KESTROVA_EDITOR_PROPERTY(VideoCropRegion, canvasCropRegion, CanvasCropRegion)
    KESTROVA_EDITOR_PROPERTY(CursorStyle, cursorStyle, CursorStyle)
    KESTROVA_EDITOR_PROPERTY(double, mouseSize, MouseSize)
    KESTROVA_EDITOR_GETTER(ClickEffect, clickEffect)  // set by setClickEffect, a command
    KESTROVA_EDITOR_PROPERTY(QColor, ringColor, RingColor)
    KESTROVA_EDITOR_PROPERTY(double, cursorSmoothing, CursorSmoothing)
    KESTROVA_EDITOR_GETTER(DeviceFrameType, deviceFrameType)  // set by setDeviceFrameType, a command
    KESTROVA_EDITOR_GETTER(DeviceFrameColor, deviceFrameColor)  // set by setDeviceFrameColor, a command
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
    // The project package the recording's files lie in, when the editor was
    // opened on one: the model reads those files only from inside it
    // (packageFile). Set before the files are loaded.
    KESTROVA_VIEW_PROPERTY(std::optional<std::filesystem::path>, packageFolder, PackageFolder)
    KESTROVA_MOMENT_PROPERTY(double, currentTime, CurrentTime)
    KESTROVA_VIEW_PROPERTY(double, duration, Duration)
    KESTROVA_MOMENT_PROPERTY(bool, isPlaying, IsPlaying)
    KESTROVA_VIEW_PROPERTY(bool, isPreviewingTrimSegment, IsPreviewingTrimSegment)
    KESTROVA_MOMENT_PROPERTY(double, currentZoom, CurrentZoom)
    KESTROVA_MOMENT_PROPERTY(double, currentCenterX, CurrentCenterX)
    KESTROVA_MOMENT_PROPERTY(double, currentCenterY, CurrentCenterY)
    KESTROVA_VIEW_PROPERTY(std::optional<MouseTrackData>, mouseTrackData, MouseTrackData)
    KESTROVA_VIEW_PROPERTY(std::optional<KeyboardTrackData>, keyboardTrackData, KeyboardTrackData)
    KESTROVA_MOMENT_PROPERTY(QPointF, currentCursorPosition, CurrentCursorPosition)  // recorded-frame pixels
    KESTROVA_MOMENT_PROPERTY(std::optional<MouseClickEvent>, recentClick, RecentClick)
    KESTROVA_VIEW_PROPERTY(QSizeF, videoSize, VideoSize)  // display size of the recording
    KESTROVA_VIEW_PROPERTY(DualVideoSettings, dualVideoSettings, DualVideoSettings)
    KESTROVA_VIEW_PROPERTY(std::shared_ptr<platform::MediaPlayer>, iosVideoPlayer, IosVideoPlayer)
#undef KESTROVA_EDITOR_PROPERTY
#undef KESTROVA_EDITOR_GETTER
#undef KESTROVA_VIEW_PROPERTY
#undef KESTROVA_MOMENT_PROPERTY

    // Counts the changes of everything but the playhead's moment: a picture
    // drawn ahead of the playhead for the revision it shows stays right
    // while the revision does, also across a press of play.
    uint64_t revision() const { return revision_; }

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
    // The next keyed edit starts a step of its own, so that an edit after a
    // save always moves the stack away from its saved place.
    void endUndoCoalescing() { lastUndoCoalesceKey_.reset(); }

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
    // The same for an edit of the dual video settings' `dualVideoFields`:
    // the step puts those back, and no step puts back the other fields.
    void registerUndo(const QString& actionName, DualVideoStepFields dualVideoFields,
                      const std::optional<QString>& coalesceKey = std::nullopt, double interval = undoCoalesceInterval);

    // The trim segments, sorted by start (stable).
    std::vector<EditSegment> sortedTrimSegments() const;
    // A clip plays at another speed than 1.
    bool hasSpeedEdits() const;
    // The preview player is muted unless the recording's sound goes into the
    // export and no clip plays at another speed.
    void applyPlayerMuteRule();

    // `file` as the editor reads it: from inside its package when it lies in
    // packageFolder (a link leading out of it is not followed).
    platform::ReadableFile packageFile(const std::filesystem::path& file) const;
    // The package the files lie in was moved from `from` to `to` (a save
    // under another name): every file of the editor that lay inside it is
    // named at its place in `to` from now on, also in what undo puts back.
    void movePackage(const std::filesystem::path& from, const std::filesystem::path& to);

    // Opening a recording: reads a side file beside the video and applies
    // it. The window reads them off the main thread (readMouseTrack,
    // readKeyboardTrack) and applies what it read.
    void loadMouseTrackingData(const std::filesystem::path& videoFile);
    void loadKeyboardTrackingData(const std::filesystem::path& videoFile);
    void applyMouseTrackingData(TrackLoad<MouseTrackData> load);
    void applyKeyboardTrackingData(TrackLoad<KeyboardTrackData> load);
    void setupPlayer(std::shared_ptr<platform::MediaPlayer> player, double duration);
    // Pauses the player and the companion players, detaches the observers
    // (once) and tears the background sound down.
    void teardownPlayer();
    const std::shared_ptr<platform::MediaPlayer>& player() const { return player_; }

    // Playback.
    void handlePeriodicTimeUpdate(double time);
    void updateCursorState();
    void updateCurrentZoom();
    // The playhead's moment at `time` of playing on from now: the cursor,
    // the recent click and the zoom the canvas draws then, the model left as
    // it is.
    PlaybackMoment momentAt(double time) const;
    // The moment published now.
    PlaybackMoment currentMoment() const;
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
    // "Change Scale": the picture-in-picture's size, held to 0.1...0.8.
    void setDualVideoPipScale(double scale);

    // Background sound.
    std::optional<std::filesystem::path> backgroundSoundURL();
    void syncBackgroundSound(bool alignPosition);
    void setupBackgroundSoundPlayer(const std::filesystem::path& url);
    void alignBackgroundSoundPosition();
    void handleBackgroundSoundEnded();
    void teardownBackgroundSoundPlayer();
    const std::shared_ptr<platform::MediaPlayer>& backgroundSoundPlayer() const { return backgroundSoundPlayer_; }

    // Zoom and trim segments (editor_segments.cpp). `segments` keeps the
    // order of adding until a command sorts it: by start, then end (0.0001 s
    // tolerance), trims before zooms, then the identity's text.
    bool hasAutoGeneratedZoomSegments() const;
    // There is a mouse track to zoom by and a recording longer than 0.0001 s.
    bool canGenerateAutoZoom() const;
    // "Add Trim Segment": a trim of min(duration x 0.2, 5) s centred on the
    // playhead (start clamped at 0, end at the duration), appended and
    // selected.
    void addTrimSegment();
    // "Add Zoom Segment": a 2x zoom over defaultAnnotationTimeRange of the
    // playhead, appended and selected.
    void addZoomSegment();
    // Replaces every automatic zoom with a newly generated set, keeping trims
    // and manual zooms, and sorts the list; a selected automatic zoom is
    // deselected. Registers a step named `undoActionName` when one is given
    // (the first pass on opening passes none). False, with nothing changed,
    // when it cannot generate or the list would stay as it is.
    bool applyAutoZoom(const std::optional<QString>& undoActionName = std::nullopt);
    // Turns the automatic zoom at `index` into a manual one, which the next
    // applyAutoZoom keeps. No undo step: it is part of the edit that calls it.
    void markSegmentAsManual(int index);
    // Opens an edit of `segment` made on the timeline or the canvas: the undo
    // step "Edit Segment" (edits of one segment within undoCoalesceInterval
    // join it), then, when the segment still exists, markSegmentAsManual.
    // Its index, or none when it is gone.
    std::optional<int> beginSegmentEdit(const EditSegment& segment);
    // "Delete Segment" (registered even when no segment has `id`).
    void deleteSegment(const QUuid& id);
    // "Duplicate Segment": a copy of `segment` (at least 0.1 s long) at the
    // playhead, moved earlier to end by the end of the recording, with its
    // keyframes moved along; a copied zoom is manual. The copy is selected
    // and the clip, annotation and marker selections are cleared.
    void duplicateSegment(const EditSegment& segment);
    // "Remove All Zooms": manual and automatic.
    void removeAllZooms();
    // "Edit Zoom Keyframe", key "zoom_kf:<keyframe id>"; marks the segment
    // manual. Registered before the lookup.
    void updateZoomKeyframe(const QUuid& segmentID, const QUuid& keyframeID, KeyframeEasing easing);
    // "Delete Zoom Keyframe"; marks the segment manual. Registered before the
    // lookup.
    void deleteZoomKeyframe(const QUuid& segmentID, const QUuid& keyframeID);
    // Selects a segment and seeks to its start; a trim segment turns on the
    // trim preview (playback runs through trims and cuts). No undo step.
    void selectSegment(const EditSegment& segment);

    // Timeline clips and the selection commands (editor_clips.cpp). After a
    // change of the clip list the player mute rule is applied again.
    // Delete applies to a selected segment, else a selected clip when there
    // are two or more, else a selected annotation, else a selected marker.
    bool canDeleteSelection() const;
    // Duplicate applies to a selected segment, annotation or marker (in that
    // order); clips are never duplicated.
    bool canDuplicateSelection() const;
    // "Split Clip": the clip holding `time` more than 0.1 s from its ends
    // becomes two clips with new identities; the right half is selected and
    // the segment selection cleared. Nothing within 0.1 s of the recording's
    // ends.
    void splitClip(double time);
    // "Edit Clip Speed", key "clip_speed:<clip id>": the speed held to
    // 0.1...8 (not finite: 1); a playing preview takes it at once.
    void setClipSpeed(const QUuid& clipID, double speed);
    // "Delete Clip": the selected clip, never the last one. Nothing moves to
    // close the gap; the next clip, else the previous one, is selected.
    void deleteClip();
    void deleteSelection();
    void duplicateSelection();

    // Annotations and markers (editor_annotations.cpp). New and duplicated
    // items are selected; a duplicate goes right after its original.
    std::optional<Annotation> selectedAnnotation() const;
    // "Add Annotation": makeAnnotation(kind), appended.
    void addAnnotation(AnnotationType kind);
    // "Add Annotation Preset": makePresetAnnotation(preset), appended.
    void addAnnotationPreset(AnnotationPreset preset);
    // "Duplicate Annotation": the selected annotation's copy (at least 0.2 s)
    // at the playhead, inside the recording; free ones and arrows are moved
    // 0.04 down and right, within 0.05...0.95.
    void duplicateAnnotation();
    // "Delete Annotation": the selected one.
    void deleteAnnotation();
    // "Edit Annotation", key "annotation:<id>": replaces the annotation with
    // the edited copy. A camera overlay that has keyframes and was moved or
    // resized, or a spotlight with keyframes whose radius or dimming changed,
    // gets a keyframe at the playhead (held inside its span): it replaces a
    // keyframe within 0.03 s, else it is added in time order. An edit holding
    // a number that is not finite changes nothing.
    void updateAnnotation(const Annotation& edited);
    // "Edit Camera Keyframe", key "camera_kf:<keyframe id>".
    void updateCameraKeyframe(const QUuid& annotationID, const QUuid& keyframeID, KeyframeEasing easing);
    // "Delete Camera Keyframe".
    void deleteCameraKeyframe(const QUuid& annotationID, const QUuid& keyframeID);
    // "Edit Spotlight Keyframe", key "spotlight_kf:<keyframe id>".
    void updateSpotlightKeyframe(const QUuid& annotationID, const QUuid& keyframeID, KeyframeEasing easing);
    // "Delete Spotlight Keyframe".
    void deleteSpotlightKeyframe(const QUuid& annotationID, const QUuid& keyframeID);
    // "Add Marker": "Marker" at the playhead, appended.
    void addMarker();
    // "Delete Marker": the selected one.
    void deleteMarker();
    // "Duplicate Marker": the selected marker's title at the playhead.
    void duplicateMarker();
    // "Clear Markers".
    void clearMarkers();
    // "Edit Marker", key "marker:<id>".
    void updateMarker(const TimelineMarker& edited);

    // Automatic annotations (editor_auto_annotations.cpp), made once when a
    // recording is opened: no undo step, no selection change, and nothing
    // when annotations of their kind exist already. Both work on the kept
    // source ranges (keptSourceRanges).
    // There are keystrokes with a shortcut and a recording to put them on.
    bool canGenerateAutoKeystrokes() const;
    // One keystroke overlay per shortcut, shown at least 0.8 s and ending
    // 0.04 s before the next shortcut's (never under 0.12 s).
    bool applyAutoKeystrokeAnnotations();
    // Camera overlays over the kept ranges (gaps under 0.05 s joined), or
    // over the whole recording when nothing is kept; turns the camera
    // overlay on. Needs a camera video.
    bool applyAutoCameraOverlays();
    // The source spans the edit keeps (trims, cuts and trim segments taken
    // out), ascending and disjoint.
    std::vector<TimeRange> keptSourceRanges() const;

    // Look, crop and sound (editor_look.cpp).
    // "Click Effect"; an effect resets the ring colour to white unless the
    // user chose one.
    void setClickEffect(ClickEffect effect);
    // "Aspect Ratio"; the content mode is applied again for the new ratio (a
    // manual crop stays as it is).
    void setCanvasAspectRatio(CaptureAspectRatio ratio);
    // "Crop", key "cropRegion" within cropRegionUndoInterval: manual crop
    // mode with the region held inside the frame, each side at least 0.1.
    void setManualCropRegion(double x, double y, double width, double height);
    // "Crop": fill gets its centred crop again, fit and manual crop the full
    // frame (manual crop stays enabled).
    void resetCrop();
    // Sets the crop flag and region for `mode` (the caller has set
    // canvasContentMode): fit shows the whole frame, fill the centred crop
    // for the aspect ratio; manual crop keeps its region, but a full-frame
    // region becomes the centred crop when `seedManualCrop`. No undo step.
    void applyCanvasContentMode(CanvasContentModeSetting mode, bool seedManualCrop);
    // The aspect-ratio panel's content-mode choice: "Content Mode", then the
    // mode and applyCanvasContentMode with seeding, all in that one step.
    void editCanvasContentMode(CanvasContentModeSetting mode);
    // videoSize, or 16 x 9 before it is known.
    QSizeF sourceAspectSize() const;
    // "Sound: Original", then the player mute rule.
    void setIncludeOriginalAudio(bool include);
    // "Sound: Preset"; a preset replaces a custom sound.
    void selectBackgroundSoundPreset(std::optional<BackgroundSoundPreset> preset);
    // "Sound: Custom"; a file replaces the preset and a package's stored sound.
    void setCustomBackgroundSound(std::optional<std::filesystem::path> url);
    // The sound panel's volume slider: "Sound: Volume", key "soundVolume";
    // the playing background sound follows at once (held to 0...1).
    void editBackgroundSoundVolume(double volume);
    // "Device Frame"; the automatic first frame no longer applies.
    void setDeviceFrameType(DeviceFrameType type);
    // "Device Frame Color".
    void setDeviceFrameColor(DeviceFrameColor color);
    // Seconds between the head and tail trims.
    double trimmedDuration() const;
    // trimmedDuration less every trim segment's length, at least 0: the
    // player's time readout.
    double effectiveDuration() const;
    // The mouse track comes from a mirrored iPhone or iPad.
    bool isIOSDeviceRecording() const;
    // The cursor to draw now: hidden for iPhone and iPad recordings, "Auto"
    // resolved from the recorded cursor shape and typing.
    CursorStyle effectiveCursorStyle() const;
    // For an iPhone or iPad recording: ripples at taps (unless an effect is
    // chosen) in white (unless the user chose a colour). No undo step.
    void applyIOSDeviceClickDefaults();

    // Companion videos (editor_companions.cpp). Found by name beside the main
    // video; the last recording's movies (application state) only when they
    // belong to the recording being edited. Each only when the file exists.
    // "<name>_camera.mp4", else "<base>_camera.mp4" for a "<base>_mac" or
    // "<base>_ios" video, else the last camera recording of this recording.
    std::optional<std::filesystem::path> cameraVideoURL() const;
    // "<base>_ios" beside a "<base>_mac" video, with its extension, else the
    // last iPhone or iPad recording of this recording.
    std::optional<std::filesystem::path> iosVideoURL() const;
    bool isDualRecording() const;
    // Once after setupPlayer: a muted player of the iPhone or iPad video and
    // its picture-in-picture layout; with `applyIOSFrameDefault` (a recording,
    // not a project) a device frame recommended by that video's shape.
    void setupDualRecording(bool applyIOSFrameDefault);
    // Once per opened recording of an iPhone or iPad: the device frame
    // recommended for the video's size, unless the user chose one. Needs the
    // mouse track and the video size, so it is called after each arrives.
    void applyInitialDeviceFrameDefault();
    // Puts the iPhone or iPad player where the main player is, playing at its
    // rate or paused.
    void syncIOSVideoPlayer();

    // Defaults of new annotations (editor_annotation_defaults.cpp). Builders:
    // they change nothing.
    // A span of a tenth of the recording (0.1...3 s) centred on `time`,
    // inside the recording; (0, 0) without one.
    TimeRange defaultAnnotationTimeRange(double time) const;
    // A new annotation of `kind` at the playhead (4 s, inside the
    // recording), placed near the centre with a small random offset.
    Annotation makeAnnotation(AnnotationType kind) const;
    // A camera overlay in the lower right over [start, end], on the camera
    // video when there is one.
    Annotation makeCameraAnnotation(double startTime, double endTime) const;
    // A keystroke overlay at the bottom centre over [start, end].
    Annotation makeKeystrokeAnnotation(double startTime, double endTime, std::vector<QString> keys) const;
    // The annotation of one of the palette's presets.
    Annotation makePresetAnnotation(AnnotationPreset preset) const;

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
        std::optional<std::filesystem::path> packageFolder;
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
        ++revision_;
        emit changed();
    }
    template <typename T>
    void publishMoment(T& field, T value) {
        field = std::move(value);
        emit changed();
    }

    void resetZoom();
    void appendAnnotation(Annotation annotation);
    CameraOverlayRecommendation cameraOverlayRecommendation() const;
    // The centred crop of the source for the canvas aspect ratio.
    VideoCropRegion centeredCropRegion() const;
    void handlePlayerRateChange();
    void applyLoadedVideoSize(QSizeF displaySize, QSizeF naturalSize);
    // Seeks the player, and the iPhone or iPad player with it.
    void seekPlayer(double time, std::function<void(bool)> completion = {});
    bool isAtEndOfEdit(double time) const;
    // `file` when packageFile(file) is a regular file that opens.
    std::optional<std::filesystem::path> readableFile(const std::filesystem::path& file) const;
    // A movie of the last recording (from the application state), when it
    // opens and belongs to the same recording as the main video, and is not
    // that video.
    std::optional<std::filesystem::path> lastRecordingCompanion(const std::optional<std::filesystem::path>& last) const;
    // Names the files of `annotations` and `sound` where the package's moves
    // took them.
    void followPackageMoves(std::vector<Annotation>& annotations, std::optional<std::filesystem::path>& sound) const;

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
    uint64_t revision_ = 0;
    // The package's moves since the editor opened it, in order.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> packageMoves_;

    std::shared_ptr<platform::MediaPlayer> backgroundSoundPlayer_;
    std::optional<std::filesystem::path> backgroundSoundPlayerURL_;
    std::vector<QMetaObject::Connection> backgroundSoundObservers_;
    // Preset sounds synthesised so far, and those being synthesised.
    std::map<BackgroundSoundPreset, std::filesystem::path> presetSoundFiles_;
    std::set<BackgroundSoundPreset> presetSoundsPending_;
};

}  // namespace kestrova
