#pragma once

#include "platform/core/bounded_file.h"
#include "project/annotation.h"
#include "project/canvas_enums.h"
#include "project/dual_video_settings.h"
#include "project/edit_segment.h"
#include "project/timeline_clip.h"
#include "records/cursor_style.h"
#include "records/device_frame.h"
#include "records/export_options.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"
#include "records/video_crop_region.h"
#include "rendering/export_background.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova {

// A chapter marker of an export: a time on the recording and its title.
struct ExportMarker {
    double time = 0;
    QString title;
};

// Everything one export needs: a snapshot of the editor's state taken when the
// export starts, so later edits never reach a running export. The renderers
// read it on their worker threads; it is a plain value, copied freely.
//
// Lengths the editor authors (cursor size factor aside) are points of its
// preview canvas, whose size travels in sourcePreviewWidth/Height; each
// renderer scales them to output pixels.
struct ExportSettings {
    CursorStyle cursorStyle = CursorStyle::automatic;
    double cursorSize = 1;                // the cursor's size factor
    ClickEffect clickEffect = ClickEffect::none;
    QColor ringColor{QColor::fromRgb(0, 122, 255)};
    std::optional<MouseTrackData> mouseTrackData;
    std::optional<KeyboardTrackData> keyboardTrackData;
    double cursorSmoothing = 0.5;
    std::vector<EditSegment> zoomSegments;  // sorted
    std::vector<EditSegment> trimSegments;  // in the editor's order
    std::vector<TimelineClip> timelineClips;
    double headTrim = 0;
    double tailTrim = 0;
    std::vector<Annotation> annotations;  // in drawing order

    double outputScale = 1;                  // GIF frame scale
    std::optional<QSize> targetResolution;   // requested output size in pixels
    bool preserveSourceResolution = false;   // the source's own size, without canvas
    int frameRate = 60;
    VideoContainer videoFileType = VideoContainer::mp4;
    bool useHEVC = false;

    ExportBackground background;
    std::optional<double> canvasAspectRatio;  // width / height; none keeps the source's shape
    bool canvasCropEnabled = false;
    VideoCropRegion canvasCropRegion;

    bool includeAudio = true;
    std::optional<std::filesystem::path> backgroundSoundURL;
    double backgroundSoundVolume = 0.5;  // 0...1
    bool backgroundSoundLoop = true;

    double padding = 0;         // fraction of the frame: 0.2 is the editor's padding of 20
    double cornerRadius = 12;   // output pixels
    bool showShadow = true;
    DeviceFrameType deviceFrameType = DeviceFrameType::none;
    DeviceFrameColor deviceFrameColor = DeviceFrameColor::deepSpace;
    double sourcePreviewWidth = 0;   // 0 or less: not known
    double sourcePreviewHeight = 0;

    std::vector<ExportMarker> markers;
    std::optional<std::filesystem::path> secondaryVideoURL;
    std::optional<DualVideoSettings> dualVideoSettings;
    // The project package the annotations' picture files are read from; none
    // for a recording that is not a project (its pictures are held already).
    // The package's files (the recording, camera, sound) are read only from
    // inside it.
    std::optional<std::filesystem::path> packageFolder;

    // `file` as the export reads it: from inside the package when it lies there.
    platform::ReadableFile readable(const std::filesystem::path& file) const {
        return platform::ReadableFile::within(file, packageFolder);
    }

    // The share of each side of the frame that the video's box takes: 1
    // without a background, else 1 - 0.4 × padding held to 0...1: a padding
    // past 2.5 collapses the box to a point at the centre, a negative one
    // never grows it past the frame. A padding that is not a number is none.
    double paddingFactor() const {
        if (background.isNone() || !std::isfinite(padding)) return 1;
        return std::clamp(1 - 0.4 * padding, 0.0, 1.0);
    }
};

}  // namespace kestrova
