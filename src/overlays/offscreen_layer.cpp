/*
 * Implements the offscreen layer. The constructor sizes a premultiplied image to the content's
 * device bounds plus spread, clipped near the device, and sets the layer painter so logical
 * drawings land in it. Each treatment first calls finish(), which ends that painter, so all
 * drawing must come before blurring, masking, shadowing or compositing. Results return through
 * drawImageOnto, which draws in raw device pixels at deviceRect_.
 */
#include "overlays/offscreen_layer.h"

#include "platform/image/gaussian_blur.h"

#include <QPaintDevice>

#include <cmath>

namespace kestrova::overlay_detail {
namespace {

// The target device's area in device pixels: an image counts its pixels, a
// widget its logical size times its pixel ratio.
QRectF deviceArea(const QPaintDevice& device) {
    const qreal ratio = device.devType() == QInternal::Image ? 1 : device.devicePixelRatioF();
    return QRectF(0, 0, device.width() * ratio, device.height() * ratio);
}

}  // namespace

OffscreenLayer::OffscreenLayer(const QPainter& target, const QRectF& contentBounds, qreal spread)
    : toDevice_(target.deviceTransform()) {
    // This is the length scale of the transform: a uniform 2× gives 2, and a 2 × 3 scale gives √6.
    deviceScale_ = std::sqrt(std::abs(toDevice_.determinant()));
    // A negative spread counts as zero; one extra device pixel is always added around the content.
    const qreal deviceSpread = std::max<qreal>(spread, 0) * deviceScale_ + 1;
    QRectF area = toDevice_.mapRect(contentBounds)
                      .adjusted(-deviceSpread, -deviceSpread, deviceSpread, deviceSpread);
    if (const QPaintDevice* device = target.device()) {
        // The device is grown by the same spread, so sources just off screen can still blur into
        // view; content far outside yields an empty area.
        area &= deviceArea(*device).adjusted(-deviceSpread, -deviceSpread, deviceSpread, deviceSpread);
    }
    deviceRect_ = area.toAlignedRect();
    // An empty area still gets a 1 × 1 image, so the painter and later treatments always have an
    // image to work on.
    if (deviceRect_.isEmpty()) deviceRect_ = QRect(0, 0, 1, 1);
    image_ = QImage(deviceRect_.size(), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    painter_.begin(&image_);
    painter_.setRenderHints(target.renderHints() | QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // A logical point lands at its device pixel minus the layer's origin.
    painter_.setTransform(toDevice_ * QTransform::fromTranslate(-deviceRect_.x(), -deviceRect_.y()));
}

void OffscreenLayer::finish() {
    // Repeated calls do nothing, so every treatment can call this first.
    if (painter_.isActive()) painter_.end();
}

const QImage& OffscreenLayer::image() {
    finish();
    return image_;
}

void OffscreenLayer::blur(qreal radius) {
    finish();
    // The radius is logical; scaling sigma by deviceScale_ keeps the blur the same size on screen.
    // For example, radius 4 at 2× gives sigma 4 pixels.
    platform::gaussianBlur(image_, blurSigma(radius) * deviceScale_);
}

void OffscreenLayer::maskWith(OffscreenLayer& mask) {
    finish();
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // The difference of the two device origins lines up pixels of the two layers.
    p.drawImage(mask.deviceRect_.topLeft() - deviceRect_.topLeft(), mask.image());
    // Outside the mask's raster nothing is kept.
    const QRegion outside = QRegion(image_.rect()) - QRegion(mask.deviceRect_.translated(-deviceRect_.topLeft()));
    // DestinationIn changes only the pixels the mask image covers, so pixels of this layer outside
    // the mask's rectangle are cleared here.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& rect : outside) p.fillRect(rect, Qt::transparent);
}

void OffscreenLayer::maskWith(const std::function<void(QPainter&)>& drawMask) {
    finish();
    QImage mask(image_.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // This is the same transform as the layer painter, so the mask lines up pixel for pixel.
        p.setTransform(toDevice_ * QTransform::fromTranslate(-deviceRect_.x(), -deviceRect_.y()));
        drawMask(p);
    }
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, mask);
}

QPointF OffscreenLayer::deviceOffset(QPointF logical) const {
    // Subtracting the image of the origin drops the translation, leaving the offset scaled into
    // device pixels.
    return toDevice_.map(logical) - toDevice_.map(QPointF(0, 0));
}

void OffscreenLayer::drawShadow(QPainter& target, const QColor& color, qreal radius, QPointF offset) {
    finish();
    QImage shadow = image_.copy();
    {
        QPainter p(&shadow);
        // SourceIn paints `color` scaled by each pixel's existing alpha, giving the silhouette.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), color);
    }
    platform::gaussianBlur(shadow, blurSigma(radius) * deviceScale_);
    drawImageOnto(target, shadow, deviceOffset(offset), 1, QPainter::CompositionMode_SourceOver);
}

void OffscreenLayer::drawOnto(QPainter& target, qreal opacity, QPainter::CompositionMode mode, QPointF offset) {
    finish();
    drawImageOnto(target, image_, deviceOffset(offset), opacity, mode);
}

void OffscreenLayer::drawImageOnto(QPainter& target, const QImage& image, QPointF offset, qreal opacity,
                                   QPainter::CompositionMode mode) const {
    target.save();
    // Device pixels map one to one: undo whatever scale the device itself adds.
    const QTransform deviceOnly = target.worldTransform().inverted() * target.deviceTransform();
    target.setTransform(deviceOnly.inverted());
    target.setOpacity(target.opacity() * opacity);
    target.setCompositionMode(mode);
    // deviceRect_ is in device pixels, so the image lands where it was captured, moved by the
    // converted offset.
    target.drawImage(QPointF(deviceRect_.topLeft()) + offset, image);
    target.restore();
}

}  // namespace kestrova::overlay_detail
