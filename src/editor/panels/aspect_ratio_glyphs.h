#pragma once

#include "project/canvas_enums.h"
#include "records/capture_aspect_ratio.h"
#include "records/video_crop_region.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace kestrova {

// The drawings of the aspect-ratio panel: an accent block stands for the
// recording, placed on a canvas of the ratio as the content mode places it.

// What a canvas of one ratio shows of the recording, inside a box.
struct AspectGlyphPlacement {
    QSizeF canvas;  // the ratio fitted into the box (the box itself without a ratio)
    QSizeF video;   // the visible part of the source, fitted (fill: covering) in the canvas
    // The visible part of a `videoSize` source (16 x 9 while either side
    // is 0.1 or less): all of it for fit, the centred crop of the ratio for
    // fill, the crop's size (sides held to 0.1...1) for manual crop.
    static AspectGlyphPlacement of(QSizeF videoSize, CaptureAspectRatio ratio, CanvasContentModeSetting mode,
                                   const VideoCropRegion& crop, QSizeF box);
};

// What the aspect-ratio drawings are drawn from.
struct AspectGlyphInputs {
    QSizeF videoSize;
    CaptureAspectRatio ratio = CaptureAspectRatio::original;
    CanvasContentModeSetting mode = CanvasContentModeSetting::fit;
    VideoCropRegion crop;
};

// The large preview in `bounds`: the canvas 10 pt inside on each side, the
// block, the mode's mark (shaded bars for fit, a dashed outline for fill and
// manual crop) and the read-out ("16:9 • Manual") at the canvas's lower left.
void paintAspectRatioPreview(QPainter& painter, const QRectF& bounds, const AspectGlyphInputs& inputs);
// The read-out of the large preview.
QString aspectRatioPreviewText(CaptureAspectRatio ratio, CanvasContentModeSetting mode);

// The thumbnail of a ratio tile in `bounds` (no margin), dashed unless fit.
void paintAspectRatioOption(QPainter& painter, const QRectF& bounds, const AspectGlyphInputs& inputs);

// The fixed pictogram of a content mode, centred in `bounds` in a 44 x 34
// frame.
void paintContentModeGlyph(QPainter& painter, const QRectF& bounds, CanvasContentModeSetting mode);
inline constexpr QSizeF contentModeGlyphSize{44, 34};

// The large preview as a widget, as wide as it is given and 118 high.
class AspectRatioPreviewGlyph : public QWidget {
    Q_OBJECT
public:
    explicit AspectRatioPreviewGlyph(QWidget* parent = nullptr);

    const AspectGlyphInputs& inputs() const { return inputs_; }
    void setInputs(const AspectGlyphInputs& inputs);

    QSize sizeHint() const override { return {240, height}; }
    static constexpr int height = 118;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AspectGlyphInputs inputs_;
};

}  // namespace kestrova
