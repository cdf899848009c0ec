#pragma once

#include "project/annotation.h"
#include "project/canvas_enums.h"
#include "project/dual_video_settings.h"
#include "project/edit_segment.h"
#include "project/gradient_preset.h"
#include "project/timeline_clip.h"
#include "project/timeline_marker.h"
#include "records/background_sound_preset.h"
#include "records/capture_aspect_ratio.h"
#include "records/cursor_style.h"
#include "records/device_frame.h"
#include "records/video_crop_region.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QUuid>

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova {

// The fields of the dual video settings that one undo step puts back: those
// its own edit changes. The others (border, corners, shadow, split, the iOS
// frame, a dragged picture-in-picture) change without a step, so no step
// takes them back.
enum class DualVideoStepFields { none, layout, position, scale };

// Everything an edit of the editor can change, as one value: what an undo
// step restores. Selections are kept as identities and found again in the
// restored lists.
struct EditorUndoState {
    std::vector<EditSegment> segments;
    std::optional<QUuid> selectedSegmentID;
    std::vector<TimelineClip> timelineClips;
    std::optional<QUuid> selectedClipID;
    std::vector<Annotation> annotations;
    std::optional<QUuid> selectedAnnotationID;
    std::vector<TimelineMarker> markers;
    std::optional<QUuid> selectedMarkerID;
    double headTrim = 0;
    double tailTrim = 0;
    BackgroundType backgroundType = BackgroundType::image;
    QColor customBackgroundColor;
    QString selectedWallpaper;
    GradientPreset selectedGradient;
    double backgroundPadding = 0;
    CaptureAspectRatio canvasAspectRatio = CaptureAspectRatio::original;
    CanvasContentModeSetting canvasContentMode = CanvasContentModeSetting::fit;
    bool canvasCropEnabled = false;
    VideoCropRegion canvasCropRegion;
    bool includeCameraOverlay = true;
    bool includeOriginalAudioInExport = true;
    std::optional<BackgroundSoundPreset> backgroundSoundPreset;
    std::optional<QString> customBackgroundSoundFile;
    double backgroundSoundVolume = 0;
    bool backgroundSoundLoop = true;
    CursorStyle cursorStyle = CursorStyle::automatic;
    double mouseSize = 1;
    ClickEffect clickEffect = ClickEffect::none;
    QColor ringColor;
    double cursorSmoothing = 0;
    DeviceFrameType deviceFrameType = DeviceFrameType::none;
    DeviceFrameColor deviceFrameColor = DeviceFrameColor::deepSpace;
    // The custom sound and image choices are steps of their own although a
    // project does not keep them in its edit state, so they are restored
    // too. Of the dual video settings a step puts back only the fields its
    // own edit changes (DualVideoStepFields).
    DualVideoSettings dualVideoSettings;
    std::optional<std::filesystem::path> customBackgroundSoundURL;
    std::optional<QImage> customImage;
};

}  // namespace kestrova
