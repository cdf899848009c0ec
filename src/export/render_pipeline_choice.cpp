/*
 * Decides how an export's frames are made: whether the recording can be copied as it is, and
 * otherwise which drawing pipeline draws them. A few small tests on the settings (device track,
 * invisible cursor, equal sizes, liquid lens) feed three independent lists of reasons, one for
 * each of the special pipelines. chooseFramePipeline builds the lists and takes the first pipeline
 * whose list is empty, in the order source pixel overlay, source pixel zoom overlay, exact, fast
 * compositor. The functions keep no state, so they can be called in any order, and the reason
 * strings are also the log text.
 */
#include "export/render_pipeline_choice.h"

#include "export/export_output_size.h"
#include "platform/core/log.h"
#include "rendering/export_settings.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// True only for a mouse track recorded from an iOS device; false when there is no mouse track at
// all.
bool isDeviceTrack(const ExportSettings& settings) {
    return settings.mouseTrackData && settings.mouseTrackData->sourceKind == MouseTrackSourceKind::iosDevice;
}

// A device track counts as an invisible cursor whatever cursor style is set.
bool cursorIsInvisible(const ExportSettings& settings) {
    return settings.cursorStyle == CursorStyle::hidden || isDeviceTrack(settings);
}

// Equal within half a pixel on each axis: 1919.6 against 1920 passes, 1919.4 does not.
bool sameSize(const ExportSourceFacts& facts) {
    return std::abs(facts.sourceSize.width() - facts.outputSize.width()) < 0.5 &&
           std::abs(facts.sourceSize.height() - facts.outputSize.height()) < 0.5;
}

// Liquid lens on a device track is not counted here, unlike the plain style test in
// sourcePixelOverlayBlockers.
bool liquidLensOnScreenTrack(const ExportSettings& settings) {
    return settings.cursorStyle == CursorStyle::liquidLens && !isDeviceTrack(settings);
}

}  // namespace

double maximumZoomLevel(const ExportSettings& settings) {
    double level = 1;
    for (const EditSegment& segment : settings.zoomSegments) {
        if (segment.type != SegmentType::zoom) continue;
        level = std::max(level, segment.zoomLevel);
        for (const ZoomKeyframe& keyframe : segment.zoomKeyframes) level = std::max(level, keyframe.zoomLevel);
    }
    return level;
}

// Needs both a device track and at least one keyboard event; an empty event list draws no typing.
bool hasDeviceTypingEffects(const ExportSettings& settings) {
    return isDeviceTrack(settings) && settings.keyboardTrackData && !settings.keyboardTrackData->events.empty();
}

// True when anything would be drawn from the tracks: a visible cursor on a screen track, a click
// effect, or device typing.
bool drawsPointerOverlay(const ExportSettings& settings) {
    return !cursorIsInvisible(settings) || settings.clickEffect != ClickEffect::none ||
           hasDeviceTypingEffects(settings);
}

// Each of the six matrix entries must lie within 0.0001 of the identity, so any rotation,
// mirroring or offset fails.
bool isIdentityTransform(const platform::VideoTransform& t) {
    return std::abs(t.a - 1) < 0.0001 && std::abs(t.b) < 0.0001 && std::abs(t.c) < 0.0001 &&
           std::abs(t.d - 1) < 0.0001 && std::abs(t.tx) < 0.0001 && std::abs(t.ty) < 0.0001;
}

// The size test comes first. Background and canvas aspect only block when the source resolution is
// not kept. A mouse track blocks only when something would be drawn from it.
bool canUsePassthrough(const ExportSettings& settings, const ExportSourceFacts& facts) {
    if (!sameSize(facts)) return false;
    if (!settings.preserveSourceResolution && (!settings.background.isNone() || settings.canvasAspectRatio)) {
        return false;
    }
    return settings.includeAudio && !settings.backgroundSoundURL && facts.maximumZoom <= kNoZoomLimit &&
           !facts.hasSpeedEdits && facts.timeMapPieces == 1 && settings.annotations.empty() &&
           settings.deviceFrameType == DeviceFrameType::none && !settings.dualVideoSettings &&
           !settings.canvasCropEnabled && (!settings.mouseTrackData || !drawsPointerOverlay(settings));
}

// Appends one reason for each failing condition, in a fixed order. A mouse track and some pointer
// overlay are required, so this pipeline is only chosen when there is a pointer to draw on the
// source pixels.
QStringList sourcePixelOverlayBlockers(const ExportSettings& settings, const ExportSourceFacts& facts) {
    const bool keepsSource = settings.preserveSourceResolution;
    QStringList blockers;
    const auto block = [&](bool condition, const char* reason) {
        if (condition) blockers << QString::fromUtf8(reason);
    };
    block(facts.maximumZoom > kNoZoomLimit, "zoom");
    block(facts.hasSpeedEdits, "speed edits");
    block(!settings.annotations.empty(), "annotations");
    block(settings.deviceFrameType != DeviceFrameType::none, "device frame");
    block(settings.canvasCropEnabled, "canvas crop");
    block(settings.dualVideoSettings.has_value(), "dual video");
    block(settings.cursorStyle == CursorStyle::liquidLens, "liquid lens cursor");
    block(!keepsSource && !settings.background.isNone(), "background");
    block(!keepsSource && settings.canvasAspectRatio.has_value(), "canvas aspect");
    block(!settings.mouseTrackData, "no mouse track");
    block(!drawsPointerOverlay(settings), "no cursor/click overlay");
    block(!isIdentityTransform(facts.sourceTransform), "source transform is not identity");
    block(!sameSize(facts), "source/output size mismatch");
    return blockers;
}

// Differs from the plain overlay list: a zoom is required, background and canvas aspect block even
// when the source resolution is kept, liquid lens blocks only on screen tracks, and no mouse track
// is needed.
QStringList sourcePixelZoomOverlayBlockers(const ExportSettings& settings, const ExportSourceFacts& facts) {
    QStringList blockers;
    const auto block = [&](bool condition, const char* reason) {
        if (condition) blockers << QString::fromUtf8(reason);
    };
    block(facts.maximumZoom <= kNoZoomLimit, "no zoom");
    block(!sameSize(facts), "source/output size mismatch");
    block(!isIdentityTransform(facts.sourceTransform), "source transform is not identity");
    block(!settings.background.isNone(), "background");
    block(settings.canvasAspectRatio.has_value(), "canvas aspect");
    block(settings.canvasCropEnabled, "canvas crop");
    block(settings.deviceFrameType != DeviceFrameType::none, "device frame");
    block(settings.dualVideoSettings.has_value(), "dual video");
    block(!settings.annotations.empty(), "annotations");
    block(liquidLensOnScreenTrack(settings), "liquid lens cursor");
    block(hasDeviceTypingEffects(settings), "device typing effects");
    return blockers;
}

// Features that only the exact pipeline draws; any one of them rules out the fast compositor.
QStringList morvelExactReasons(const ExportSettings& settings, double maximumZoom) {
    QStringList reasons;
    const auto add = [&](bool condition, const char* reason) {
        if (condition) reasons << QString::fromUtf8(reason);
    };
    add(maximumZoom > kNoZoomLimit, "zoom");
    add(liquidLensOnScreenTrack(settings), "liquid lens cursor");
    add(hasDeviceTypingEffects(settings), "device typing effects");
    add(settings.deviceFrameType != DeviceFrameType::none, "device frame");
    add(settings.canvasCropEnabled, "canvas crop");
    add(settings.dualVideoSettings.has_value(), "dual video");
    add(!settings.annotations.empty(), "annotations");
    return reasons;
}

// Both lists are built first so that every returned choice carries the same sourcePixelUsable.
// Example: zoom 2 with nothing else set puts "zoom" in the overlay list, leaves the zoom list
// empty, and selects sourcePixelZoomOverlay with sourcePixelUsable true.
FramePipelineChoice chooseFramePipeline(const ExportSettings& settings, const ExportSourceFacts& facts) {
    const QStringList overlayBlockers = sourcePixelOverlayBlockers(settings, facts);
    const bool zoomOverlayUsable = sourcePixelZoomOverlayBlockers(settings, facts).isEmpty();
    const bool sourcePixelUsable = overlayBlockers.isEmpty() || zoomOverlayUsable;
    if (overlayBlockers.isEmpty()) {
        platform::logLine(QStringLiteral("🧩 [VideoExporter] Using source pixel overlay pipeline"));
        return {RenderPipeline::sourcePixelOverlay, sourcePixelUsable};
    }
    if (zoomOverlayUsable) {
        platform::logLine(QStringLiteral("🧩 [VideoExporter] Using source pixel zoom overlay pipeline"));
        return {RenderPipeline::sourcePixelZoomOverlay, sourcePixelUsable};
    }
    // Unlike drawsPointerOverlay, this ignores device tracks. The fallback line is logged only
    // when source resolution is kept with a mouse track and a shown pointer, and it lists why the
    // overlay pipeline was refused.
    const bool pointerShown = settings.cursorStyle != CursorStyle::hidden || settings.clickEffect != ClickEffect::none;
    if (settings.preserveSourceResolution && settings.mouseTrackData && pointerShown) {
        platform::logLine("⚡️ [VideoExporter] sourcePixelOverlay fallback: " + overlayBlockers.join(", "));
    }
    const QStringList exactReasons = morvelExactReasons(settings, facts.maximumZoom);
    if (!exactReasons.isEmpty()) {
        platform::logLine("🎬 [VideoExporter] Using Morvel exact pipeline (" + exactReasons.join(", ") + ")");
        return {RenderPipeline::morvelExact, sourcePixelUsable};
    }
    platform::logLine(QStringLiteral("⚡️ [VideoExporter] Using fast compositor pipeline"));
    return {RenderPipeline::compositorFast, sourcePixelUsable};
}

}  // namespace kestrova
