// Undo of the editor: snapshot steps on the window's undo stack.

#include "editor/model/editor_view_model.h"

#include "editor/model/editor_item_lookup.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace kestrova {

namespace {

// `present` with the `fields` of `stepped` put back.
DualVideoSettings withStepFields(DualVideoSettings present, const DualVideoSettings& stepped,
                                 DualVideoStepFields fields) {
    // Only the group named by `fields` is taken from `stepped`. `none` leaves the present settings
    // whole.
    switch (fields) {
    case DualVideoStepFields::none: break;
    case DualVideoStepFields::layout: present.layout = stepped.layout; break;
    case DualVideoStepFields::position:
        present.pipPosition = stepped.pipPosition;
        present.pipCustomPosition = stepped.pipCustomPosition;
        break;
    case DualVideoStepFields::scale: present.pipScale = stepped.pipScale; break;
    }
    return present;
}

// One undo step: the state to return to. Pushed after registration, before
// the edit changes the model, so its first redo (the push itself) does
// nothing; undoing keeps the present state for the redo. Of the dual video
// settings only the step's own fields go back and forth.
class SnapshotStep : public QUndoCommand {
public:
    // `before` is the state captured at registration, before the edit applies.
    SnapshotStep(EditorViewModel* model, EditorUndoState before, const QString& actionName,
                 DualVideoStepFields dualVideoFields)
        : QUndoCommand(actionName), model_(model), other_(std::move(before)), dualVideoFields_(dualVideoFields) {}

    void undo() override { exchange(); }
    void redo() override {
        // `QUndoStack::push` calls `redo` once. That first call only marks the step as pushed,
        // because the model already holds the state being edited.
        if (pushed_) {
            exchange();
        } else {
            pushed_ = true;
        }
    }

private:
    // The present state is swapped with the stored one. The target keeps the present dual-video
    // settings except for this step's own fields. For example, undoing a layout step restores the
    // old layout but keeps the current picture-in-picture position and scale. The present state is
    // then stored for the reverse swap.
    void exchange() {
        if (!model_) return;
        EditorUndoState present = model_->captureUndoState();
        other_.dualVideoSettings =
            withStepFields(present.dualVideoSettings, other_.dualVideoSettings, dualVideoFields_);
        model_->restoreUndoState(other_);
        other_ = std::move(present);
    }

    // If the model is gone, undo and redo do nothing.
    QPointer<EditorViewModel> model_;
    EditorUndoState other_;
    DualVideoStepFields dualVideoFields_;
    bool pushed_ = false;
};

}  // namespace

QUndoStack* EditorViewModel::undoManager() const { return undoManager_; }

void EditorViewModel::setUndoManager(QUndoStack* stack) {
    // Only the first stack given is kept; later calls are ignored.
    if (!undoManager_) undoManager_ = stack;
}

EditorUndoState EditorViewModel::captureUndoState() const {
    EditorUndoState s;
    s.segments = state_.segments;
    // Selections are stored as identities, so a restore can look the items up again in the
    // restored lists.
    if (view_.selectedSegment) s.selectedSegmentID = view_.selectedSegment->id;
    s.timelineClips = state_.timelineClips;
    if (view_.selectedClip) s.selectedClipID = view_.selectedClip->id;
    s.annotations = state_.annotations;
    s.selectedAnnotationID = view_.selectedAnnotationID;
    s.markers = state_.markers;
    s.selectedMarkerID = view_.selectedMarkerID;
    s.headTrim = state_.headTrim;
    s.tailTrim = state_.tailTrim;
    s.backgroundType = state_.backgroundType;
    s.customBackgroundColor = state_.customBackgroundColor;
    s.selectedWallpaper = state_.selectedWallpaper;
    s.selectedGradient = state_.selectedGradient;
    s.backgroundPadding = state_.backgroundPadding;
    s.canvasAspectRatio = state_.canvasAspectRatio;
    s.canvasContentMode = state_.canvasContentMode;
    s.canvasCropEnabled = state_.canvasCropEnabled;
    s.canvasCropRegion = state_.canvasCropRegion;
    s.includeCameraOverlay = state_.includeCameraOverlay;
    s.includeOriginalAudioInExport = state_.includeOriginalAudioInExport;
    s.backgroundSoundPreset = state_.backgroundSoundPreset;
    s.customBackgroundSoundFile = state_.customBackgroundSoundFile;
    s.backgroundSoundVolume = state_.backgroundSoundVolume;
    s.backgroundSoundLoop = state_.backgroundSoundLoop;
    s.cursorStyle = state_.cursorStyle;
    s.mouseSize = state_.mouseSize;
    s.clickEffect = state_.clickEffect;
    s.ringColor = state_.ringColor;
    s.cursorSmoothing = state_.cursorSmoothing;
    s.deviceFrameType = state_.deviceFrameType;
    s.deviceFrameColor = state_.deviceFrameColor;
    s.dualVideoSettings = view_.dualVideoSettings;
    s.customBackgroundSoundURL = state_.customBackgroundSoundURL;
    s.customImage = state_.customImage;
    return s;
}

void EditorViewModel::restoreUndoState(const EditorUndoState& s) {
    // An edit after an undo or a redo is a step of its own: coalescing it
    // into the step before would make that step restore it away, or a
    // pending redo overwrite it.
    lastUndoCoalesceKey_.reset();
    // A step taken before the package moved names its files where they were.
    std::vector<Annotation> annotations = s.annotations;
    std::optional<std::filesystem::path> sound = s.customBackgroundSoundURL;
    followPackageMoves(annotations, sound);

    setSegments(s.segments);
    // The lookup runs against the just-restored segments. A selection whose item no longer exists
    // becomes none. The same holds for clips.
    setSelectedSegment(editor_items::find(state_.segments, s.selectedSegmentID));
    setTimelineClips(s.timelineClips);
    setSelectedClip(editor_items::find(state_.timelineClips, s.selectedClipID));
    setAnnotations(std::move(annotations));
    setSelectedAnnotationID(s.selectedAnnotationID);
    setMarkers(s.markers);
    setSelectedMarkerID(s.selectedMarkerID);
    setHeadTrim(s.headTrim);
    setTailTrim(s.tailTrim);
    setBackgroundType(s.backgroundType);
    setCustomBackgroundColor(s.customBackgroundColor);
    setSelectedWallpaper(s.selectedWallpaper);
    setSelectedGradient(s.selectedGradient);
    setBackgroundPadding(s.backgroundPadding);
    // Aspect ratio, click effect and device frame are published directly. Their edit methods would
    // register a new undo step and reapply the content mode or change the ring colour.
    publish(state_.canvasAspectRatio, s.canvasAspectRatio);
    setCanvasContentMode(s.canvasContentMode);
    setCanvasCropEnabled(s.canvasCropEnabled);
    setCanvasCropRegion(s.canvasCropRegion);
    setIncludeCameraOverlay(s.includeCameraOverlay);
    setIncludeOriginalAudioInExport(s.includeOriginalAudioInExport);
    setBackgroundSoundPreset(s.backgroundSoundPreset);
    setCustomBackgroundSoundFile(s.customBackgroundSoundFile);
    setBackgroundSoundVolume(s.backgroundSoundVolume);
    setBackgroundSoundLoop(s.backgroundSoundLoop);
    setCursorStyle(s.cursorStyle);
    setMouseSize(s.mouseSize);
    publish(state_.clickEffect, s.clickEffect);
    setRingColor(s.ringColor);
    setCursorSmoothing(s.cursorSmoothing);
    publish(state_.deviceFrameType, s.deviceFrameType);
    publish(state_.deviceFrameColor, s.deviceFrameColor);
    setDualVideoSettings(s.dualVideoSettings);
    setCustomBackgroundSoundURL(std::move(sound));
    setCustomImage(s.customImage);

    // The player mute and background sound follow the restored settings.
    applyPlayerMuteRule();
    syncBackgroundSound(true);
}

void EditorViewModel::registerUndo(const QString& actionName, const std::optional<QString>& coalesceKey,
                                   double interval) {
    registerUndo(actionName, DualVideoStepFields::none, coalesceKey, interval);
}

void EditorViewModel::registerUndo(const QString& actionName, DualVideoStepFields dualVideoFields,
                                   const std::optional<QString>& coalesceKey, double interval) {
    // Without a stack, edits record no undo.
    if (!undoManager_) return;
    if (coalesceKey) {
        const double now = services_.clock();
        // A keyed edit within `interval` of the step opened under the same key pushes nothing, so
        // that step's earlier snapshot covers the whole run. The time is only updated when a step
        // is pushed, so the window runs from the start of the run. Example: with an interval of 1,
        // edits at 0, 0.5 and 0.9 make one step, and an edit at 1.2 starts another.
        if (lastUndoCoalesceKey_ == coalesceKey && now - lastUndoCoalesceTime_ < interval) return;
        lastUndoCoalesceKey_ = coalesceKey;
        lastUndoCoalesceTime_ = now;
    }
    undoManager_->push(new SnapshotStep(this, captureUndoState(), actionName, dualVideoFields));
}

}  // namespace kestrova
