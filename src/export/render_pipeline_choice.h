#pragma once

#include "platform/media/video_transform.h"
#include "records/cursor_style.h"
#include "rendering/render_pipeline.h"

#include <QSizeF>
#include <QStringList>

#include <cstddef>

namespace kestrova {

struct ExportSettings;

// What the choice of a render pipeline knows of the source and the edit.
struct ExportSourceFacts {
    QSizeF sourceSize;                          // upright pixel size of the recording
    QSizeF outputSize;                          // size of every exported frame
    platform::VideoTransform sourceTransform;   // display matrix of the recording's track
    double maximumZoom = 1;
    bool hasSpeedEdits = false;
    std::size_t timeMapPieces = 0;
};

// The largest zoom of any zoom segment or of its keyframes; at least 1.
double maximumZoomLevel(const ExportSettings& settings);

// An iPhone or iPad recording whose keystrokes show as typing on the device.
bool hasDeviceTypingEffects(const ExportSettings& settings);

// Whether any cursor, click effect or typing would be drawn over the video.
bool drawsPointerOverlay(const ExportSettings& settings);

bool isIdentityTransform(const platform::VideoTransform& transform);

// Nothing of the recording needs drawing again: it can be copied as it is.
bool canUsePassthrough(const ExportSettings& settings, const ExportSourceFacts& facts);

// Why the source pixels cannot be kept with only the pointer drawn on them;
// empty when they can.
QStringList sourcePixelOverlayBlockers(const ExportSettings& settings, const ExportSourceFacts& facts);
// Why a zoomed crop of the source pixels with the pointer drawn on it will not
// do; empty when it will.
QStringList sourcePixelZoomOverlayBlockers(const ExportSettings& settings, const ExportSourceFacts& facts);
// What only the exact frame picture draws; empty when the layer compositor suffices.
QStringList morvelExactReasons(const ExportSettings& settings, double maximumZoom);

struct FramePipelineChoice {
    RenderPipeline pipeline = RenderPipeline::morvelExact;
    // One of the source-pixel pipelines could be used (the encoder then gets
    // the higher bit rate).
    bool sourcePixelUsable = false;
};

// The pipeline that draws the frames of an export that cannot be copied, in
// order of preference: source pixels with overlays, their zoomed crop, the
// exact frame picture where it is needed, else the layer compositor. Logs the
// choice and its reasons.
FramePipelineChoice chooseFramePipeline(const ExportSettings& settings, const ExportSourceFacts& facts);

}  // namespace kestrova
