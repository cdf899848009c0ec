/*
 * Implements a layer's default geometry and drawing: the rounded bounds outline, a rectangle
 * certainly covered by opaque pixels, and the placement and sampling of the contents picture.
 * gravityRect turns contentsGravity into the rectangle the picture fills, and both opaqueArea and
 * drawOwnContent use it, so the cover estimate matches what is drawn. drawOwnContent reads the
 * painter's current device transform, so the caller must already have set the layer's transform.
 */
#include "rendering/layers/layer.h"

#include "rendering/aspect_scaled_rect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

Layer::~Layer() = default;

QPainterPath Layer::boundsPath() const {
    QPainterPath path;
    const QRectF b = bounds();
    // The radius is capped at half the shorter side: bounds of 40 by 20 with cornerRadius 30 get
    // radius 10, a semicircle at each end.
    const double radius = std::min({cornerRadius, b.width() / 2, b.height() / 2});
    if (radius > 0) {
        path.addRoundedRect(b, radius, radius);
    } else {
        path.addRect(b);
    }
    return path;
}

namespace {

QRectF gravityRect(const Layer& layer) {
    switch (layer.contentsGravity) {
    case ContentsGravity::resize:
        return layer.bounds();
    case ContentsGravity::resizeAspect:
        return centredAspectRect(layer.contents.size(), layer.bounds(), false);
    case ContentsGravity::resizeAspectFill:
        return centredAspectRect(layer.contents.size(), layer.bounds(), true);
    }
    // Reached only for a value outside the three enumerators; the picture then fills the bounds.
    return layer.bounds();
}

// Whether `imageToDevice` shows the picture upright at its own size, give or
// take a pixel over its whole width and height (a picture made for a
// fractional place): then it is copied pixel for pixel, without resampling.
bool showsPixelForPixel(const QTransform& imageToDevice, QSize size) {
    // TxScale or below admits only translation and scale, and both scales must be positive; a
    // 200-pixel-wide picture at a scale of 1.004 drifts 0.8 pixels across its width and still
    // counts.
    return imageToDevice.type() <= QTransform::TxScale && imageToDevice.m11() > 0 && imageToDevice.m22() > 0 &&
           std::abs(imageToDevice.m11() - 1) * size.width() <= 1 &&
           std::abs(imageToDevice.m22() - 1) * size.height() <= 1;
}

}  // namespace

QRectF Layer::opaqueArea() const {
    QRectF area;
    // The background counts only when fully opaque; an opaque picture counts by its part inside
    // the bounds, and the larger of the two areas is kept, since only one rectangle is returned.
    if (backgroundColor.isValid() && backgroundColor.alpha() == 255) area = bounds();
    if (!contents.isNull() && !contents.hasAlphaChannel()) {
        const QRectF picture = gravityRect(*this) & bounds();
        if (picture.width() * picture.height() > area.width() * area.height()) area = picture;
    }
    // Rounded corners and antialiased edges leave a margin uncovered.
    const double margin = (masksToBounds || backgroundColor.isValid() ? std::max(cornerRadius, 0.0) : 0) + 1;
    area = area.adjusted(margin, margin, -margin, -margin);
    // An area narrower or lower than twice the margin, or none at all, turns inverted after the
    // adjustment and yields an empty rectangle.
    return area.isValid() ? area : QRectF();
}

void Layer::drawOwnContent(QPainter& painter, const QPainterPath* clip) const {
    if (contents.isNull()) return;
    const QRectF target = gravityRect(*this);
    if (target.isEmpty()) return;
    // Picture rows run downward; the layer's y runs upward.
    const QTransform imageToLayer(target.width() / contents.width(), 0, 0, -target.height() / contents.height(),
                                  target.left(), target.bottom());
    const QTransform layerToDevice = painter.deviceTransform();
    const QTransform imageToDevice = imageToLayer * layerToDevice;
    // The part of the picture to draw: the target, cut by the clip.
    QPainterPath area;
    area.addRect(target);
    // A clip lying wholly inside the target is used as it is, without a path intersection;
    // otherwise the drawn area is the overlap of the clip and the target.
    if (clip) area = target.contains(clip->boundingRect()) ? *clip : clip->intersected(area);

    painter.save();
    painter.setPen(Qt::NoPen);
    if (showsPixelForPixel(imageToDevice, contents.size())) {
        // Rounding the translation to whole device pixels and dropping the transform puts each
        // picture pixel on exactly one device pixel, at the cost of up to half a pixel of shift.
        const QPointF origin(std::round(imageToDevice.dx()), std::round(imageToDevice.dy()));
        painter.resetTransform();
        if (clip) {
            // With a clip the picture becomes a brush anchored at the rounded origin, and the area
            // is mapped to device space by hand because the transform has been reset.
            QBrush brush(contents);
            brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.fillPath(layerToDevice.map(area), brush);
        } else {
            painter.drawImage(origin, contents);
        }
    } else {
        // Only the mapped width decides whether the picture is enlarged; smoothing is switched off
        // only for the nearest filter.
        const bool enlarged = std::abs(imageToDevice.mapRect(QRectF(QPointF(), contents.size())).width()) >
                              contents.width();
        const ScalingFilter filter = enlarged ? magnificationFilter : minificationFilter;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, filter == ScalingFilter::linear);
        if (clip) {
            QBrush brush(contents);
            brush.setTransform(imageToLayer);
            painter.fillPath(area, brush);
        } else {
            painter.setTransform(imageToLayer, true);
            painter.drawImage(QPointF(0, 0), contents);
        }
    }
    painter.restore();
}

}  // namespace kestrova
