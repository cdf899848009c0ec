#include "overlays/drop_shadow.h"

#include "overlays/continuous_rounded_rect.h"
#include "overlays/picture_placement.h"
#include "platform/image/gaussian_blur.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <functional>

namespace kestrova {

namespace {

double sigmaOf(const DropShadow& shadow) { return std::max(shadow.radius, 0.0) / 2; }

// How far a blur reaches beyond the shape it blurs.
int blurMargin(const DropShadow& shadow) { return int(std::ceil(3 * sigmaOf(shadow))) + 1; }

QPointF deviceOffset(const DropShadow& shadow, const QTransform& toDevice) {
    return toDevice.map(shadow.offset) - toDevice.map(QPointF(0, 0));
}

// Blurs an alpha mask and turns it into premultiplied pixels of the shadow's
// colour and opacity.
QImage tintedShadow(QImage mask, const DropShadow& shadow) {
    platform::gaussianBlur(mask, sigmaOf(shadow));
    const QColor color = shadow.color.toRgb();
    const double alpha = color.alphaF() * std::clamp(shadow.opacity, 0.0, 1.0);
    std::array<uint32_t, 256> lookup{};
    for (int m = 0; m < 256; ++m) {
        const double a = alpha * m / 255.0;
        const auto channel = [a](double value) { return uint32_t(std::lround(value * a * 255)); };
        lookup[size_t(m)] = channel(1) << 24 | channel(color.redF()) << 16 | channel(color.greenF()) << 8 |
                            channel(color.blueF());
    }
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    if (tinted.isNull()) return {};
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* from = mask.constScanLine(y);
        auto* to = reinterpret_cast<uint32_t*>(tinted.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) to[x] = lookup[from[x]];
    }
    return tinted;
}

// The shadow of what `drawShape` paints (in device pixels) inside
// `shapeBounds`: an alpha mask rendered a blur's reach beyond what shows, so
// the visible part is blurred exactly, then blurred and tinted.
ShadowImage castShadow(const QRect& shapeBounds, const QRect& deviceClip, const DropShadow& shadow,
                       const std::function<void(QPainter&)>& drawShape) {
    const int margin = blurMargin(shadow);
    const QRect area = shapeBounds.adjusted(-margin, -margin, margin, margin) &
                       deviceClip.adjusted(-margin, -margin, margin, margin);
    if (area.isEmpty()) return {};
    QImage mask(area.size(), QImage::Format_Alpha8);
    if (mask.isNull()) return {};
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.translate(-area.topLeft());
        drawShape(painter);
    }
    return {tintedShadow(std::move(mask), shadow), area.topLeft()};
}

// The painter's target area in device pixels: an image counts its pixels, a
// widget its logical size times its pixel ratio.
QRect deviceArea(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device) return {};
    const qreal ratio = device->devType() == QInternal::Image ? 1 : device->devicePixelRatioF();
    return QRectF(0, 0, device->width() * ratio, device->height() * ratio).toAlignedRect();
}

// Draws a picture of device pixels with its top-left corner at a device
// position, whatever the painter's transform, with its opacity and clip.
void drawAtDevicePosition(QPainter& painter, const QImage& image, QPoint topLeft) {
    painter.save();
    // What the device adds to the painter's own transform (a widget's pixel
    // ratio), undone so that one image pixel is one device pixel.
    const QTransform deviceOnly = painter.worldTransform().inverted() * painter.deviceTransform();
    painter.setTransform(deviceOnly.inverted());
    painter.drawImage(topLeft, image);
    painter.restore();
}

}  // namespace

ShadowImage renderPathShadow(const QPainterPath& shape, const QTransform& toDevice, const DropShadow& shadow,
                             const QRect& deviceClip) {
    if (!shadow.isVisible() || shape.isEmpty()) return {};
    const QPainterPath devicePath = toDevice.map(shape).translated(deviceOffset(shadow, toDevice));
    return castShadow(devicePath.boundingRect().toAlignedRect(), deviceClip, shadow, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(devicePath, Qt::black);
    });
}

ShadowImage renderImageShadow(const QImage& picture, QPoint topLeft, const QTransform& toDevice,
                              const DropShadow& shadow, const QRect& deviceClip) {
    if (!shadow.isVisible() || picture.isNull()) return {};
    const QPointF placed = QPointF(topLeft) + deviceOffset(shadow, toDevice);
    const QRect bounds = QRectF(placed, QSizeF(picture.size())).toAlignedRect();
    return castShadow(bounds, deviceClip, shadow, [&](QPainter& painter) {
        // Drawing onto an alpha mask keeps only the picture's alpha.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placed, picture);
    });
}

void drawShadowImage(QPainter& painter, const ShadowImage& shadow) {
    if (shadow.isNull()) return;
    drawAtDevicePosition(painter, shadow.image, shadow.topLeft);
}

void drawPathShadow(QPainter& painter, const QPainterPath& shape, const DropShadow& shadow) {
    drawShadowImage(painter, renderPathShadow(shape, painter.deviceTransform(), shadow, deviceArea(painter)));
}

void drawRoundedRectShadow(QPainter& painter, const QRectF& rect, double radius, const DropShadow& shadow) {
    if (!shadow.isVisible() || rect.isEmpty()) return;
    const PicturePlacement placement(painter, rect.topLeft());
    const QByteArray key =
        placement.key("rounded-rect-shadow", {rect.width(), rect.height(), radius, shadow.opacity, shadow.radius,
                                              shadow.offset.x(), shadow.offset.y()}) +
        PictureCache::colorKey(shadow.color);
    const auto picture = PictureCache::shared().picture(key, [&]() -> std::shared_ptr<const CachedPicture> {
        const QRectF local(QPointF(), rect.size());
        const QRect everywhere(-(1 << 20), -(1 << 20), 1 << 21, 1 << 21);
        ShadowImage cast =
            renderPathShadow(continuousRoundedRectPath(local, radius), placement.transform(), shadow, everywhere);
        if (cast.isNull()) return nullptr;
        // Beneath the rectangle's middle the shadow never shows.
        const double inset = 2 * std::max(radius, 0.0) + 1;
        const QRect hidden = placement.deviceRectWithin(local.adjusted(inset, inset, -inset, -inset));
        return std::make_shared<CachedPicture>(std::move(cast.image), cast.topLeft, hidden);
    });
    if (picture) picture->draw(painter, placement.offset());
}

void drawWithShadow(QPainter& painter, const QRectF& bounds, const DropShadow& shadow,
                    const std::function<void(QPainter&)>& draw) {
    if (!shadow.isVisible()) {
        draw(painter);
        return;
    }
    const QTransform toDevice = painter.deviceTransform();
    const QRect target = deviceArea(painter);
    // The group is kept a blur's reach beyond the target, so that what lies
    // just outside still casts its shadow inwards.
    const int margin = blurMargin(shadow) + int(std::ceil(std::abs(deviceOffset(shadow, toDevice).x()) +
                                                          std::abs(deviceOffset(shadow, toDevice).y())));
    const QRect area = toDevice.mapRect(bounds).toAlignedRect() & target.adjusted(-margin, -margin, margin, margin);
    if (area.isEmpty()) return;
    QImage group(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (group.isNull()) return;
    group.fill(Qt::transparent);
    {
        QPainter groupPainter(&group);
        groupPainter.setRenderHints(painter.renderHints());
        groupPainter.setTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
        draw(groupPainter);
    }
    drawShadowImage(painter, renderImageShadow(group, area.topLeft(), toDevice, shadow, target));
    drawAtDevicePosition(painter, group, area.topLeft());
}

}  // namespace kestrova
