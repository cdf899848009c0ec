/*
 * Draws the aspect-ratio panel's pictures (the large preview, the ratio-tile thumbnails and the
 * content-mode pictograms) and the widget that hosts the preview. AspectGlyphPlacement::of turns
 * the video size, ratio, mode and crop into two sizes: the canvas fitted into a box, and the
 * visible part of the recording fitted into the canvas, or covering it for fill. Both ratio
 * painters centre these two sizes on their bounds and clip the accent block to the canvas. The
 * content-mode pictograms use fixed sizes instead. AspectRatioPreviewGlyph keeps the last inputs
 * and repaints only when they change.
 */
#include "editor/panels/aspect_ratio_glyphs.h"

#include "editor/window/preview_sizing.h"
#include "overlays/continuous_rounded_rect.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "rendering/aspect_scaled_rect.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova {

namespace {

// Sides at most this long count as not known yet.
constexpr double kUnknownVideoSide = 0.1;
// Manual crop sides are held to at least this fraction of the source, so a degenerate crop still
// draws a visible block.
constexpr double kSmallestCropSide = 0.1;
// The large preview keeps this margin around its canvas.
constexpr double kPreviewMargin = 10;

// A video of unknown size is drawn as 16 x 9, so the ratio and the block still have a shape; 0 x 0
// gives 16 x 9, while 1920 x 1080 passes through unchanged.
QSizeF sourceSize(QSizeF videoSize) {
    if (videoSize.width() > kUnknownVideoSide && videoSize.height() > kUnknownVideoSide) return videoSize;
    return {16, 9};
}

// Centres a size on the centre of `bounds`; 40 x 20 in (0, 0, 100, 60) gives (30, 20, 40, 20). A
// size larger than the bounds overflows evenly on both sides, as the fill block does.
QRectF centred(QSizeF size, const QRectF& bounds) {
    return {bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2, size.width(),
            size.height()};
}

// Strokes with flat ends and mitred joins, dashed when `dashes` is given.
QPen outlinePen(const QColor& color, double width, std::optional<std::pair<double, double>> dashes = std::nullopt) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // QPen dash lengths are in units of the pen width, so the pattern is divided by the width to
    // keep the dashes in points: 4 and 3 stay 4 and 3 at width 1, and become 2 and 1.5 at width 2.
    if (dashes) pen.setDashPattern({dashes->first / width, dashes->second / width});
    return pen;
}

QString modeWord(CanvasContentModeSetting mode) {
    switch (mode) {
    case CanvasContentModeSetting::fit: return QStringLiteral("Fit");
    case CanvasContentModeSetting::fill: return QStringLiteral("Fill");
    case CanvasContentModeSetting::manualCrop: return QStringLiteral("Manual");
    }
    // Reached only for a value outside the enum's cases; the read-out then ends in an empty word.
    return {};
}

}  // namespace

AspectGlyphPlacement AspectGlyphPlacement::of(QSizeF videoSize, CaptureAspectRatio ratio,
                                              CanvasContentModeSetting mode, const VideoCropRegion& crop, QSizeF box) {
    const QSizeF source = sourceSize(videoSize);
    const double r = canvasRatioValue(ratio, source.width(), source.height());
    const QSizeF canvas = fittedCanvasSize(box, 0, r);
    QSizeF visible = source;
    switch (mode) {
    case CanvasContentModeSetting::fit: break;
    case CanvasContentModeSetting::fill: {
        // For fill, the visible part is the centred crop of the source that has the canvas's
        // ratio; the crop's sides are fractions of the source, hence the multiplications.
        const VideoCropRegion c = centeredCrop(source.width(), source.height(), r);
        visible = {source.width() * c.width, source.height() * c.height};
        break;
    }
    case CanvasContentModeSetting::manualCrop:
        // Only the manual crop's size counts here; its position is ignored, since the block is
        // always drawn centred.
        visible = {source.width() * std::clamp(crop.width, kSmallestCropSide, 1.0),
                   source.height() * std::clamp(crop.height, kSmallestCropSide, 1.0)};
        break;
    }
    // The fill flag makes aspectScaledRect cover the canvas rather than fit inside it, so the fill
    // block overflows the canvas and is cut by the clip when drawn.
    return {canvas, aspectScaledRect(visible, canvas, mode == CanvasContentModeSetting::fill).size()};
}

QString aspectRatioPreviewText(CaptureAspectRatio ratio, CanvasContentModeSetting mode) {
    return enumText(ratio) + QStringLiteral(" \u2022 ") + modeWord(mode);
}

void paintAspectRatioPreview(QPainter& painter, const QRectF& bounds, const AspectGlyphInputs& in) {
    const platform::SystemColors colors = platform::SystemColors::application();
    const QColor accent = colors.accent();
    const QColor primary = colors.label();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath ground = continuousRoundedRectPath(bounds, 12);
    painter.fillPath(ground, colors.controlBackground());
    // Everything after this is clipped to the rounded ground until clipping is switched off before
    // the final outline.
    painter.setClipPath(ground);
    painter.fillPath(ground, platform::withOpacity(primary, 0.04));

    // A 10-point margin on each side, floored at zero, so bounds narrower than 20 points give an
    // empty box rather than a negative one.
    const QSizeF box(std::max(bounds.width() - 2 * kPreviewMargin, 0.0),
                     std::max(bounds.height() - 2 * kPreviewMargin, 0.0));
    const AspectGlyphPlacement placed = AspectGlyphPlacement::of(in.videoSize, in.ratio, in.mode, in.crop, box);
    const QRectF canvas = centred(placed.canvas, bounds);
    // Canvas and block share one centre, so the block's offset inside the canvas comes only from
    // their size difference.
    const QRectF video = centred(placed.video, bounds);
    const QPainterPath canvasShape = continuousRoundedRectPath(canvas, 10);
    painter.fillPath(canvasShape, QColor::fromRgbF(0, 0, 0, 0.18f));
    painter.strokePath(canvasShape, outlinePen(platform::withOpacity(primary, 0.12), 1));

    // The block, cut at the canvas's edges.
    painter.save();
    // IntersectClip keeps the ground clip as well. The inner restore drops this canvas clip before
    // the mode's mark, so fill's dashed outline can show the overflow beyond the canvas.
    painter.setClipRect(canvas, Qt::IntersectClip);
    // The gradient runs along the block's own diagonal rather than the canvas's.
    QLinearGradient gradient(video.topLeft(), video.bottomRight());
    gradient.setColorAt(0, platform::withOpacity(accent, 0.65));
    gradient.setColorAt(0.5, platform::withOpacity(accent, 0.25));
    gradient.setColorAt(1, platform::withOpacity(accent, 0.55));
    painter.fillPath(continuousRoundedRectPath(video, 8), gradient);
    painter.restore();

    switch (in.mode) {
    case CanvasContentModeSetting::fit: {
        // The bars the recording leaves empty, shaded.
        QPainterPath bars = canvasShape.subtracted(continuousRoundedRectPath(video, 8));
        painter.fillPath(bars, QColor::fromRgbF(0, 0, 0, 0.10f));
        break;
    }
    case CanvasContentModeSetting::fill:
        painter.strokePath(continuousRoundedRectPath(video, 8),
                           outlinePen(platform::withOpacity(accent, 0.45), 1, std::pair{4.0, 3.0}));
        break;
    case CanvasContentModeSetting::manualCrop: {
        // Manual crop marks a rectangle at 82 % of the block, at least 12 points a side, centred
        // on it rather than at the crop's real position.
        const QSizeF marked(std::max(placed.video.width() * 0.82, 12.0), std::max(placed.video.height() * 0.82, 12.0));
        painter.strokePath(continuousRoundedRectPath(centred(marked, bounds), 8),
                           outlinePen(platform::withOpacity(accent, 0.55), 1, std::pair{4.0, 3.0}));
        break;
    }
    }

    painter.setFont(platform::systemFont(10));
    painter.setPen(colors.secondaryLabel());
    // The read-out is aligned to the canvas's lower-left corner but is still clipped to the
    // ground.
    painter.drawText(canvas, Qt::AlignLeft | Qt::AlignBottom, aspectRatioPreviewText(in.ratio, in.mode));
    // Clipping is switched off so the ground's outline is not half cut away by its own clip path.
    painter.setClipping(false);
    painter.strokePath(ground, outlinePen(platform::withOpacity(primary, 0.08), 1));
    painter.restore();
}

void paintAspectRatioOption(QPainter& painter, const QRectF& bounds, const AspectGlyphInputs& in) {
    const QColor accent = platform::SystemColors::application().accent();
    // The thumbnail uses its whole bounds as the box, with no margin, so the canvas reaches the
    // tile's edge on at least one axis.
    const AspectGlyphPlacement placed = AspectGlyphPlacement::of(in.videoSize, in.ratio, in.mode, in.crop, bounds.size());
    const QRectF canvas = centred(placed.canvas, bounds);
    const QRectF video = centred(placed.video, bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRectPath(canvas, 6), QColor::fromRgbF(0, 0, 0, 0.14f));
    painter.save();
    painter.setClipRect(canvas, Qt::IntersectClip);
    // The block is clipped to the canvas, but the dashed outline below is not, so in fill the
    // overflow shows as dashes past the canvas.
    painter.fillPath(continuousRoundedRectPath(video, 5), platform::withOpacity(accent, 0.65));
    painter.restore();
    if (in.mode != CanvasContentModeSetting::fit) {
        painter.strokePath(continuousRoundedRectPath(video, 5),
                           outlinePen(platform::withOpacity(accent, 0.55), 1, std::pair{3.0, 2.0}));
    }
    painter.restore();
}

void paintContentModeGlyph(QPainter& painter, const QRectF& bounds, CanvasContentModeSetting mode) {
    const QColor accent = platform::SystemColors::application().accent();
    // All sizes here are fixed points inside a 44 x 34 frame centred on the bounds. The clip to
    // the frame is what cuts the 46-point-wide fill block at the frame's sides.
    const QRectF frame = centred(contentModeGlyphSize, bounds);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.fillPath(continuousRoundedRectPath(centred({38, 25}, frame), 6), QColor::fromRgbF(0, 0, 0, 0.14f));
    switch (mode) {
    case CanvasContentModeSetting::fit:
        painter.fillPath(continuousRoundedRectPath(centred({30, 17}, frame), 4), platform::withOpacity(accent, 0.68));
        break;
    case CanvasContentModeSetting::fill: {
        // Radius 4, clipped by its own 6-point rounding and the frame.
        const QRectF block = centred({46, 25}, frame);
        // Intersected with the frame clip, so the block takes the 6-point rounding and is also cut
        // at the frame.
        painter.setClipPath(continuousRoundedRectPath(block, 6), Qt::IntersectClip);
        painter.fillPath(continuousRoundedRectPath(block, 4), platform::withOpacity(accent, 0.68));
        break;
    }
    case CanvasContentModeSetting::manualCrop:
        painter.fillPath(continuousRoundedRectPath(centred({34, 22}, frame), 4), platform::withOpacity(accent, 0.30));
        painter.strokePath(continuousRoundedRectPath(centred({25, 16}, frame), 3),
                           outlinePen(platform::withOpacity(accent, 0.80), 1.2));
        break;
    }
    painter.restore();
}

AspectRatioPreviewGlyph::AspectRatioPreviewGlyph(QWidget* parent) : QWidget(parent) {
    // The height is the class's fixed constant; only the width follows the layout.
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AspectRatioPreviewGlyph::setInputs(const AspectGlyphInputs& inputs) {
    // The inputs are always stored, but a repaint is requested only when some field differs from
    // the last ones.
    const bool same = inputs.videoSize == inputs_.videoSize && inputs.ratio == inputs_.ratio &&
                      inputs.mode == inputs_.mode && inputs.crop == inputs_.crop;
    inputs_ = inputs;
    if (!same) update();
}

void AspectRatioPreviewGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Paints over the whole widget rect; the 10-point margin comes from paintAspectRatioPreview.
    paintAspectRatioPreview(painter, rect(), inputs_);
}

}  // namespace kestrova
