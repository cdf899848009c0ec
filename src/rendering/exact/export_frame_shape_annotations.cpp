// Overlay shapes and pictures, focus boxes, privacy masks and spotlights.

#include "overlays/animated_rectangle.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/privacy_mask_view.h"
#include "project/annotation.h"
#include "project/named_colors.h"
#include "rendering/exact/annotation_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova::exact_detail {

namespace {

// The largest picture of an overlay, as a share of each side of the frame.
constexpr double kOverlayImageShare = 0.3;

// Circle and spotlight inscribe a circle of the shorter side about the centre, so a 200×100 rect
// gives radius 50. Oval fills the whole rect, and the rounded rect's radius is 12 scaled by s.
QPainterPath overlayClipShape(OverlayShapeStyle style, const QRectF& rect, double s) {
    QPainterPath path;
    switch (style) {
    case OverlayShapeStyle::rectangle: path.addRect(rect); break;
    case OverlayShapeStyle::roundedRect: path = continuousRoundedRectPath(rect, 12 * s); break;
    case OverlayShapeStyle::circle:
    case OverlayShapeStyle::spotlight: {
        const double d = std::min(rect.width(), rect.height());
        path.addEllipse(rect.center(), d / 2, d / 2);
        break;
    }
    case OverlayShapeStyle::oval: path.addEllipse(rect); break;
    }
    return path;
}

// Flat caps and miter joins with a limit of 10 keep rectangle corners sharp. Clearing the brush
// makes the path draw as an outline only.
void strokeOutline(QPainter& painter, const QPainterPath& path, const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

}  // namespace

// With a non-null image, the picture's size is the image fitted inside 0.3 of each output side,
// keeping its aspect. For example, a 1000×500 image in a 1920×1080 frame gets a 576×324 box and is
// fitted to 576×288. The image is drawn scaled by a.scale about the rect's centre, clipped to the
// shape, and the outline is stroked afterwards. Without an image the size is overlaySize times s.
AnnotationPicture overlayAnnotationPicture(const Annotation& a, double s, QSizeF outputSize,
                                           AnnotationDrawing drawing) {
    const double lineWidth = a.overlayStrokeWidth * s;
    const OverlayShapeStyle style = a.overlayStyle;
    // An annotation drawn as edited is always yellow, whatever its own colour.
    const QColor color = drawing == AnnotationDrawing::edited ? named_colors::yellow() : a.overlayColor;
    // Every value that affects the drawing goes into the look, including the image and the output
    // size that fits it.
    const QByteArray look = pictureLook("overlay", style, color, lineWidth, s, a.image, a.scale, outputSize, a.overlaySize);
    if (a.image && !a.image->isNull()) {
        const QImage image = *a.image;
        const QSizeF box = outputSize * kOverlayImageShare;
        const QSizeF fitted = QSizeF(image.size()).scaled(box, Qt::KeepAspectRatio);
        const double scale = a.scale;
        return {fitted, lineWidth, [=](QPainter& p, const QRectF& r) {
                    const QPainterPath shape = overlayClipShape(style, r, s);
                    // save and restore keep the clip from reaching the outline stroke drawn after
                    // it.
                    p.save();
                    p.setClipPath(shape, Qt::IntersectClip);
                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                    QRectF scaled(QPointF(), r.size() * scale);
                    scaled.moveCenter(r.center());
                    p.drawImage(scaled, image);
                    p.restore();
                    strokeOutline(p, shape, color, lineWidth);
                }, look};
    }
    const QSizeF size = a.overlaySize * s;
    return {size, lineWidth, [=](QPainter& p, const QRectF& r) {
                // A spotlight-style overlay darkens its whole rect with 30% black before its
                // circle is stroked.
                if (style == OverlayShapeStyle::spotlight) p.fillRect(r, QColor::fromRgbF(0, 0, 0, 0.3f));
                strokeOutline(p, overlayClipShape(style, r, s), color, lineWidth);
            }, look};
}

// The box's animation progress comes from drawBoxProgress at time t, and the rounded style uses a
// radius of 12 scaled by s.
AnnotationPicture drawBoxAnnotationPicture(const Annotation& a, double s, double t) {
    const double progress = drawBoxProgress(a, t);
    const double width = a.drawBoxWidth * s;
    const QColor color = a.drawBoxColor;
    const bool rounded = a.drawBoxStyle == DrawBoxStyle::roundedRect;
    return {a.drawBoxSize * s, width, [=](QPainter& p, const QRectF& r) {
                if (rounded) {
                    AnimatedRoundedRectangle{progress, color, width, 12 * s}.paint(p, r);
                } else {
                    AnimatedRectangle{progress, color, width}.paint(p, r);
                }
            }, pictureLook("drawBox", progress, color, width, rounded, s, a.drawBoxSize)};
}

// The image is copied into the callback, so the pointer handed to the PrivacyMaskView stays valid
// for as long as the callback draws.
AnnotationPicture privacyMaskAnnotationPicture(const Annotation& a, double s) {
    // The picture is held by the annotation; the view borrows it while it
    // draws.
    const std::optional<QImage> image = a.image;
    const PrivacyMaskStyle style = a.privacyMaskStyle;
    const QColor color = a.privacyMaskColor;
    const double opacity = a.privacyMaskOpacity;
    const double radius = a.privacyMaskCornerRadius * s;
    return {a.overlaySize * s, 1, [=](QPainter& p, const QRectF& r) {
                const PrivacyMaskView view{style, color, opacity, radius, image ? &*image : nullptr, 14 * s};
                view.paint(p, r);
            }, pictureLook("privacyMask", style, color, opacity, radius, image, s, a.overlaySize)};
}

// Odd-even filling of the frame rect together with the circle leaves the circle unfilled.
// Everything outside it is darkened with black at an alpha of `dimming`.
void drawSpotlightDimming(QPainter& painter, QSizeF outputSize, QPointF centre, double radius, double dimming) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(QRectF(QPointF(), outputSize));
    path.addEllipse(centre, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, float(dimming)));
    painter.restore();
}

}  // namespace kestrova::exact_detail
