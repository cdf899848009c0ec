// How the output looks and sounds: the click effect, the canvas aspect ratio,
// content mode and crop, the recording's own sound and the background sound,
// the device frame; and the durations and cursor the preview reads.

#include "editor/model/editor_view_model.h"

#include "platform/media/media_player.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// The whole frame as a crop region: fit mode uses it with cropping off, and reset uses it in every
// mode but fill.
constexpr VideoCropRegion kFullFrame{0, 0, 1, 1};
// Sides at most this long count as not known yet.
constexpr double kUnknownVideoSide = 0.1;

}  // namespace

// The undo snapshot is taken before the new effect is published, so undo brings back the old
// effect. Turning on any effect resets the ring colour to white unless the user has picked a
// colour. Turning the effect off leaves the colour alone.
void EditorViewModel::setClickEffect(ClickEffect effect) {
    registerUndo(QStringLiteral("Click Effect"));
    publish(state_.clickEffect, effect);
    if (effect != ClickEffect::none && !didCustomizeClickColor) setRingColor(Qt::white);
}

// The current content mode is reapplied without seeding. Fill gets a new centred crop for the new
// ratio. Fit stays full frame. A manual crop keeps its region.
void EditorViewModel::setCanvasAspectRatio(CaptureAspectRatio ratio) {
    const CanvasContentModeSetting mode = state_.canvasContentMode;
    registerUndo(QStringLiteral("Aspect Ratio"));
    publish(state_.canvasAspectRatio, ratio);
    applyCanvasContentMode(mode, false);
}

QSizeF EditorViewModel::sourceAspectSize() const {
    const QSizeF video = view_.videoSize;
    // A side of 0.1 or less means the player has not reported the size yet. In that case the crop
    // maths uses a 16:9 source instead.
    if (video.width() > kUnknownVideoSide && video.height() > kUnknownVideoSide) return video;
    return QSizeF(16, 9);
}

// This is the crop that fill mode uses for the source size and the current canvas ratio.
VideoCropRegion EditorViewModel::centeredCropRegion() const {
    const QSizeF source = sourceAspectSize();
    return centeredCrop(source.width(), source.height(),
                        canvasRatioValue(state_.canvasAspectRatio, source.width(), source.height()));
}

// `seedManualCrop` only matters for manual crop. When it is set and the region is still full
// frame, the region becomes the centred crop, so the user starts from a visible crop. A region
// already drawn is kept. Without seeding, as on an aspect-ratio change, the manual region is not
// touched.
void EditorViewModel::applyCanvasContentMode(CanvasContentModeSetting mode, bool seedManualCrop) {
    switch (mode) {
    case CanvasContentModeSetting::fit:
        setCanvasCropEnabled(false);
        setCanvasCropRegion(kFullFrame);
        break;
    case CanvasContentModeSetting::fill:
        setCanvasCropEnabled(true);
        setCanvasCropRegion(centeredCropRegion());
        break;
    case CanvasContentModeSetting::manualCrop:
        setCanvasCropEnabled(true);
        if (seedManualCrop && isFullFrame(state_.canvasCropRegion)) setCanvasCropRegion(centeredCropRegion());
        break;
    }
}

// The undo step is registered before the mode changes, so one step restores both the old mode and
// the old crop region.
void EditorViewModel::editCanvasContentMode(CanvasContentModeSetting mode) {
    registerUndo(QStringLiteral("Content Mode"));
    setCanvasContentMode(mode);
    applyCanvasContentMode(mode, true);
}

void EditorViewModel::setManualCropRegion(double x, double y, double width, double height) {
    // Drags that share the "cropRegion" key within `cropRegionUndoInterval` collapse into one undo
    // step. Any drag also switches the mode to manual crop and turns cropping on.
    registerUndo(QStringLiteral("Crop"), QStringLiteral("cropRegion"), cropRegionUndoInterval);
    setCanvasContentMode(CanvasContentModeSetting::manualCrop);
    setCanvasCropEnabled(true);
    setCanvasCropRegion(normalizedCrop({x, y, width, height}));
}

void EditorViewModel::resetCrop() {
    registerUndo(QStringLiteral("Crop"));
    const CanvasContentModeSetting mode = state_.canvasContentMode;
    // Result per mode: fit gives cropping off on the full frame, fill gives cropping on with a new
    // centred crop, and manual crop gives cropping on with the full frame.
    setCanvasCropEnabled(mode != CanvasContentModeSetting::fit);
    setCanvasCropRegion(mode == CanvasContentModeSetting::fill ? centeredCropRegion() : kFullFrame);
}

void EditorViewModel::setIncludeOriginalAudio(bool include) {
    registerUndo(QStringLiteral("Sound: Original"));
    setIncludeOriginalAudioInExport(include);
    // The player's mute rule is reapplied so the preview follows the export setting at once.
    applyPlayerMuteRule();
}

void EditorViewModel::selectBackgroundSoundPreset(std::optional<BackgroundSoundPreset> preset) {
    registerUndo(QStringLiteral("Sound: Preset"));
    setBackgroundSoundPreset(preset);
    // A chosen preset replaces any custom sound URL and file. Choosing no preset leaves the custom
    // sound as it is.
    if (preset) {
        setCustomBackgroundSoundURL(std::nullopt);
        setCustomBackgroundSoundFile(std::nullopt);
    }
    syncBackgroundSound(true);
}

void EditorViewModel::setCustomBackgroundSound(std::optional<std::filesystem::path> url) {
    registerUndo(QStringLiteral("Sound: Custom"));
    // This is read before `url` is moved into the setter, which leaves `url` unusable.
    const bool chosen = url.has_value();
    setCustomBackgroundSoundURL(std::move(url));
    if (chosen) {
        setBackgroundSoundPreset(std::nullopt);
        setCustomBackgroundSoundFile(std::nullopt);
    }
    syncBackgroundSound(true);
}

void EditorViewModel::editBackgroundSoundVolume(double volume) {
    // Volume edits under the "soundVolume" key coalesce into one undo step within the default
    // interval. The stored volume is not clamped; only the live player gets a value clamped to 0
    // to 1.
    registerUndo(QStringLiteral("Sound: Volume"), QStringLiteral("soundVolume"));
    setBackgroundSoundVolume(volume);
    if (backgroundSoundPlayer_) backgroundSoundPlayer_->setVolume(std::clamp(volume, 0.0, 1.0));
}

void EditorViewModel::setDeviceFrameType(DeviceFrameType type) {
    registerUndo(QStringLiteral("Device Frame"));
    publish(state_.deviceFrameType, type);
    // The flag is set only on an explicit choice, so the choice is recorded as made by the user.
    didApplyInitialDeviceFrameDefault = true;
}

void EditorViewModel::setDeviceFrameColor(DeviceFrameColor color) {
    registerUndo(QStringLiteral("Device Frame Color"));
    publish(state_.deviceFrameColor, color);
}

// Example: duration 60 with no tail trim gives an end of 60; a head trim of 5 then gives 55. The
// result never goes below zero.
double EditorViewModel::trimmedDuration() const { return std::max(0.0, playableEnd() - state_.headTrim); }

// The lengths of trim segments are subtracted from the trimmed duration, floored at zero. Example:
// 55 with trims 10–12 and 20–23 gives 50. Overlapping trims are counted twice.
double EditorViewModel::effectiveDuration() const {
    double trimmed = 0;
    for (const EditSegment& segment : state_.segments) {
        if (segment.type == SegmentType::trim) trimmed += segment.endTime - segment.startTime;
    }
    return std::max(0.0, trimmedDuration() - trimmed);
}

bool EditorViewModel::isIOSDeviceRecording() const {
    return view_.mouseTrackData && view_.mouseTrackData->sourceKind == MouseTrackSourceKind::iosDevice;
}

// iOS device recordings always hide the cursor. Without mouse data the stored style is returned
// unchanged. Otherwise the style is resolved against the keyboard and mouse tracks at the current
// time.
CursorStyle EditorViewModel::effectiveCursorStyle() const {
    if (isIOSDeviceRecording()) return CursorStyle::hidden;
    if (!view_.mouseTrackData) return state_.cursorStyle;
    const KeyboardTrackData* keyboard = view_.keyboardTrackData ? &*view_.keyboardTrackData : nullptr;
    return resolveAutoCursorStyle(state_.cursorStyle, keyboard, *view_.mouseTrackData, view_.currentTime);
}

// For iOS device recordings, a missing click effect becomes ripple. The ring turns white unless
// the user has chosen a colour.
void EditorViewModel::applyIOSDeviceClickDefaults() {
    if (!isIOSDeviceRecording()) return;
    if (state_.clickEffect == ClickEffect::none) publish(state_.clickEffect, ClickEffect::ripple);
    if (!didCustomizeClickColor) setRingColor(Qt::white);
}

}  // namespace kestrova
