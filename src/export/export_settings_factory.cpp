/*
 * Turns the editor's state and the export dialog's choices into ExportSettings. makeExportSettings
 * copies the model into a fresh value and uses makeExportBackground for the canvas fill.
 * applyExportOptions then overwrites the container, codec, output size, scale and frame rate from
 * the dialog's options, so it has to run after makeExportSettings. defaultExportOptions builds
 * those options from the stored preferences. The two helpers in the anonymous namespace turn enum
 * choices into a canvas width/height ratio and a target resolution, where "original" yields none
 * in both.
 */
#include "export/export_settings_factory.h"

#include "editor/model/editor_view_model.h"
#include "planning/sorted_zoom_segments.h"
#include "records/app_preferences.h"
#include "rendering/wallpapers.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Width over height of the canvas; nullopt for "original" leaves the canvas with the source's own
// shape.
std::optional<double> canvasAspectRatio(CaptureAspectRatio ratio) {
    switch (ratio) {
    case CaptureAspectRatio::original:
        return std::nullopt;
    case CaptureAspectRatio::ratio16x9:
        return 16.0 / 9;
    case CaptureAspectRatio::ratio9x16:
        return 9.0 / 16;
    case CaptureAspectRatio::ratio4x3:
        return 4.0 / 3;
    case CaptureAspectRatio::ratio1x1:
        return 1.0;
    case CaptureAspectRatio::ratio21x9:
        return 21.0 / 9;
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

// Landscape pixel sizes per quality. "original" yields none, which applyExportOptions pairs with
// preserveSourceResolution.
std::optional<QSize> targetResolution(ExportQuality quality) {
    switch (quality) {
    case ExportQuality::original:
        return std::nullopt;
    case ExportQuality::high4K:
        return QSize(3840, 2160);
    case ExportQuality::high1440p:
        return QSize(2560, 1440);
    case ExportQuality::medium1080p:
        return QSize(1920, 1080);
    case ExportQuality::low720p:
        return QSize(1280, 720);
    }
    return std::nullopt;
}

}  // namespace

ExportBackground makeExportBackground(const EditorViewModel& model) {
    switch (model.backgroundType()) {
    case BackgroundType::image: {
        // "custom" is used only when a custom image is present; without one the name goes on to
        // the built-in lookup like any other.
        if (model.selectedWallpaper() == QStringLiteral("custom") && model.customImage()) {
            return ExportBackground::image(*model.customImage());
        }
        const std::optional<QImage> wallpaper = builtInWallpaper(model.selectedWallpaper());
        return wallpaper ? ExportBackground::image(*wallpaper) : ExportBackground::none();
    }
    case BackgroundType::gradient:
        // The gradient's colours are drawn at 45° regardless of any other gradient setting.
        return ExportBackground::gradient(model.selectedGradient().colors, 45);
    case BackgroundType::color:
        return ExportBackground::solidColor(model.customBackgroundColor());
    case BackgroundType::none:
        break;
    }
    return ExportBackground::none();
}

ExportSettings makeExportSettings(const EditorViewModel& model, double previewWidth, double previewHeight) {
    ExportSettings settings;
    settings.clickEffect = model.clickEffect();
    settings.background = makeExportBackground(model);
    settings.backgroundSoundURL = model.customBackgroundSoundURL();
    settings.cursorStyle = model.cursorStyle();
    settings.cursorSize = model.mouseSize();
    settings.ringColor = model.ringColor();
    settings.mouseTrackData = model.mouseTrackData();
    settings.keyboardTrackData = model.keyboardTrackData();
    settings.cursorSmoothing = model.cursorSmoothing();
    // The same segment list feeds both the sorted zoom segments and, in the loop below, the trims;
    // only segments of type trim go into trimSegments.
    settings.zoomSegments = sortedZoomSegments(model.segments());
    for (const EditSegment& segment : model.segments()) {
        if (segment.type == SegmentType::trim) settings.trimSegments.push_back(segment);
    }
    settings.timelineClips = model.timelineClips();
    settings.headTrim = model.headTrim();
    settings.tailTrim = model.tailTrim();
    for (const Annotation& annotation : model.annotations()) {
        // Camera annotations are kept only when the camera overlay is included; every other
        // annotation is always copied.
        if (model.includeCameraOverlay() || annotation.type != AnnotationType::camera) {
            settings.annotations.push_back(annotation);
        }
    }
    settings.canvasAspectRatio = canvasAspectRatio(model.canvasAspectRatio());
    settings.canvasCropEnabled = model.canvasCropEnabled();
    settings.canvasCropRegion = model.canvasCropRegion();
    settings.includeAudio = model.includeOriginalAudioInExport();
    const double volume = model.backgroundSoundVolume();
    // Volume is clamped to 0 ... 1, so 1.3 becomes 1 and -0.2 becomes 0.
    settings.backgroundSoundVolume = volume < 0 ? 0 : volume >= 1 ? 1 : volume;
    settings.backgroundSoundLoop = model.backgroundSoundLoop();
    settings.padding = model.backgroundPadding() / 100;
    // Corner radius and shadow are fixed here; nothing in the model changes them.
    settings.cornerRadius = 12;
    settings.showShadow = true;
    settings.deviceFrameType = model.deviceFrameType();
    settings.deviceFrameColor = model.deviceFrameColor();
    settings.sourcePreviewWidth = previewWidth;
    settings.sourcePreviewHeight = previewHeight;
    for (const TimelineMarker& marker : model.markers()) settings.markers.push_back({marker.time, marker.title});
    settings.secondaryVideoURL = model.iosVideoURL();
    // Left at its default unless the recording is dual.
    if (model.isDualRecording()) settings.dualVideoSettings = model.dualVideoSettings();
    return settings;
}

// A value that is NaN or infinite gives 15. Otherwise the value is rounded and clamped: 24.5 gives
// 25, 0.3 rounds to 0 and becomes 1, and 5000 becomes kHighestGifFrameRate.
int sanitizedGifFrameRate(double framesPerSecond) {
    if (!std::isfinite(framesPerSecond)) return 15;
    // Kept within what an int holds.
    return int(std::clamp(std::round(framesPerSecond), 1.0, double(kHighestGifFrameRate)));
}

void applyExportOptions(ExportSettings& settings, const ExportOptions& options) {
    // Container and codec are set for both formats; only the size, scale and rate fields depend on
    // GIF versus movie.
    settings.videoFileType = options.videoContainer;
    settings.useHEVC = options.videoCodec == VideoCodec::hevc;
    // A GIF has no target resolution; its size comes from the output scale, and the early return
    // leaves the movie branch's fields untouched.
    if (options.format == ExportFormat::gif) {
        settings.targetResolution.reset();
        settings.preserveSourceResolution = false;
        settings.outputScale = options.gifQualityScale;
        settings.frameRate = sanitizedGifFrameRate(options.gifFPS);
        return;
    }
    settings.targetResolution = targetResolution(options.videoQuality);
    settings.preserveSourceResolution = options.videoQuality == ExportQuality::original;
    // Reset to 1 so that a GIF scale from an earlier call does not carry over into a movie export.
    settings.outputScale = 1;
    settings.frameRate = framesPerSecond(options.videoFrameRate);
}

// The GIF preference still sets the container to MP4, so a switch to movie in the dialog starts
// there. "high" maps to 4K, so 1440p is never a default.
ExportOptions defaultExportOptions(const AppPreferences& preferences) {
    ExportOptions options;
    switch (preferences.defaultExportFormat()) {
    case ExportFormatOption::mov:
        options.format = ExportFormat::video;
        options.videoContainer = VideoContainer::mov;
        break;
    case ExportFormatOption::mp4:
        options.format = ExportFormat::video;
        options.videoContainer = VideoContainer::mp4;
        break;
    case ExportFormatOption::gif:
        options.format = ExportFormat::gif;
        options.videoContainer = VideoContainer::mp4;
        break;
    }
    switch (preferences.defaultExportQuality()) {
    case ExportQualityOption::original:
        options.videoQuality = ExportQuality::original;
        break;
    case ExportQualityOption::high:
        options.videoQuality = ExportQuality::high4K;
        break;
    case ExportQualityOption::medium:
        options.videoQuality = ExportQuality::medium1080p;
        break;
    case ExportQualityOption::low:
        options.videoQuality = ExportQuality::low720p;
        break;
    }
    options.videoFrameRate = preferences.defaultExportFrameRate();
    // These GIF and codec choices are fixed and not read from the preferences; the 15 fps matches
    // sanitizedGifFrameRate's fallback.
    options.gifQualityScale = 1.0;
    options.gifFPS = 15.0;
    options.videoCodec = VideoCodec::h264;
    options.gifLoop = GIFLoop::infinite;
    return options;
}

}  // namespace kestrova
