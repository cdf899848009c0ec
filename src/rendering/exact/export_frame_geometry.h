#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace kestrova {

struct ExportSettings;

// The geometry of the exact frame picture, shared by the export and the
// editor's preview canvas so that both place the video alike. Coordinates are
// those of a canvas: origin top left, y down, one unit one output pixel (or
// one preview point).

// Where the video lies in a canvas.
struct ExportVideoLayout {
    // The visible video window: the source frame, or its crop region, scaled
    // and centred; with a device frame, the device's screen.
    QRectF videoRect;
    // The whole uncropped source frame at the same scale (videoRect without a
    // crop); may reach outside the canvas.
    QRectF contentRect;
};

// The part of the source the video window shows, as fractions of the source
// (x, y, width, height): the whole frame unless the canvas crop is on, when
// each side keeps at least 10 % and the window stays inside the frame.
QRectF cropWindow(const ExportSettings& settings);

// The video in a `canvas`-sized canvas for a source of `sourceSize` pixels:
// the whole canvas when the source resolution is kept; otherwise the crop
// window scaled to fit the padded box (or, with a device frame, so that the
// whole device fits it), centred.
ExportVideoLayout videoLayout(const ExportSettings& settings, QSizeF sourceSize, QSizeF canvas);

// The editor preview canvas the settings were authored on; 1440 × 900 for a
// side that is not known.
QSizeF previewCanvasSize(const ExportSettings& settings);

// Output pixels per preview point: the ratio of the video window's width in
// the output to its width in the preview canvas (output width / preview width
// when the preview has no video window). Every length authored in the preview
// is multiplied by it.
double previewToOutputScale(const ExportSettings& settings, QSizeF sourceSize, QSizeF outputSize);

// A point stored as fractions of the editor's preview canvas, in a canvas of
// `outputSize`: it keeps its place relative to the visible video window (the
// frame's zoom does not move it).
QPointF previewPointToOutput(const ExportSettings& settings, QSizeF sourceSize, QSizeF outputSize, QPointF point);

// Corner radius of a full-size video picture: the settings' radius when the
// video sits on a background (not at source resolution), else square.
double videoCornerRadius(const ExportSettings& settings);

// The video enlarged for a zoom: its size and how far its centre lies from
// the window's centre.
struct ZoomedVideoPlacement {
    QSizeF size;
    QPointF offset;

    // The zoomed video's rectangle for a window at `window`.
    QRectF rect(const QRectF& window) const;
};

// The zoom that the video shows for a zoom level: at least 1, and 1 for a
// level that is not a number.
double effectiveZoom(double zoom);
// The zoom centre the video shows for a centre coordinate (a fraction of the
// window): held to 0...1, and 0.5 for one that is not a number.
double effectiveZoomCenter(double center);

// The zoomed video of window `videoRect` and content `contentRect`: scaled by
// effectiveZoom(zoom) about the window's centre and moved so that the window
// point at the effective centre lands on the centre. Nothing keeps the window
// filled: a centre near an edge shows beyond the picture. The preview canvas
// lays its zoomed player out with it too.
ZoomedVideoPlacement zoomedVideoPlacement(const QRectF& videoRect, const QRectF& contentRect, double zoom,
                                          double centerX, double centerY);

// Where the zoomed video of `layout` shows the canvas point `unzoomed` of the
// video as it lies unzoomed: scaled about the window's centre and moved with
// the same effective zoom and centre as zoomedVideoPlacement, so that it
// stays on its pixel of the video.
QPointF zoomedCanvasPoint(QPointF unzoomed, const ExportVideoLayout& layout, double zoom, double centerX,
                          double centerY);

// A point of the recorded frame (pixels of a `frameSize` frame, y down) in the
// canvas of `layout`: on the content rectangle, then moved with the zoomed
// video (zoomedCanvasPoint). A frame side of 1 or less counts as 1 pixel.
QPointF canvasPointForSourcePoint(QPointF point, QSizeF frameSize, const ExportVideoLayout& layout, double zoom,
                                  double centerX, double centerY);

}  // namespace kestrova
