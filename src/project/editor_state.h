#pragma once

#include "project/annotation.h"
#include "project/canvas_enums.h"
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

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova {

// The part of an editor's state that a project keeps: what the editor view
// model publishes and the project conversion reads and writes. Saving takes a
// copy of it on the main thread, so the editor may go on changing while the
// package is written.
struct EditorState {
    std::vector<EditSegment> segments;
    std::vector<TimelineClip> timelineClips;
    std::vector<TimelineMarker> markers;
    std::vector<Annotation> annotations;  // in drawing order
    double headTrim = 0;                  // seconds cut at the start
    double tailTrim = 0;                  // seconds cut at the end

    BackgroundType backgroundType = BackgroundType::gradient;
    QColor customBackgroundColor{Qt::black};
    QString selectedWallpaper;  // "custom": the user's own customImage
    GradientPreset selectedGradient = GradientPreset::builtIns().front();
    std::optional<QImage> customImage;
    double backgroundPadding = 40;

    CaptureAspectRatio canvasAspectRatio = CaptureAspectRatio::original;
    CanvasContentModeSetting canvasContentMode = CanvasContentModeSetting::fit;
    bool canvasCropEnabled = false;
    VideoCropRegion canvasCropRegion{0, 0, 1, 1};

    CursorStyle cursorStyle = CursorStyle::defaultArrow;
    double mouseSize = 1;
    ClickEffect clickEffect = ClickEffect::ring;
    QColor ringColor{QColor::fromRgb(0, 122, 255)};
    double cursorSmoothing = 0.5;
    DeviceFrameType deviceFrameType = DeviceFrameType::none;
    DeviceFrameColor deviceFrameColor = DeviceFrameColor::deepSpace;

    bool includeCameraOverlay = true;
    bool includeOriginalAudioInExport = true;
    std::optional<BackgroundSoundPreset> backgroundSoundPreset;
    std::optional<std::filesystem::path> customBackgroundSoundURL;
    // The sound's package-relative name when the state came from a package.
    std::optional<QString> customBackgroundSoundFile;
    double backgroundSoundVolume = 0.5;
    bool backgroundSoundLoop = true;

    // The recording's camera video as the editor finds it; read only here.
    std::optional<std::filesystem::path> cameraVideoURL;
};

}  // namespace kestrova
