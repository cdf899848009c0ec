/*
 * Renders blurred, tinted drop shadows in device pixels, either of a vector path or of an image's
 * alpha, and composites them back. Each entry point maps its shape to device space with the
 * shadow's offset added. castShadow then paints the shape black into an alpha mask, grown by the
 * blur's reach and limited to near the device. tintedShadow blurs that mask and colours it. The
 * result carries its device top-left corner, so drawShadowImage must draw it with the painter's
 * transform reset.
 */
#include "rendering/drop_shadow.h"

#include "platform/image/gaussian_blur.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <functional>

namespace kestrova {

namespace {

// A negative radius counts as 0, and sigma is half the radius: a radius of 6 gives sigma 3.
double sigmaOf(const DropShadow& shadow) { return std::max(shadow.radius, 0.0) / 2; }

// How far a blur reaches beyond the shape it blurs.
int blurMargin(const DropShadow& shadow) { return int(std::ceil(3 * sigmaOf(shadow))) + 1; }

QPointF deviceOffset(const DropShadow& shadow, const QTransform& toDevice) {
    // Subtracting the mapped origin drops the transform's translation and keeps, for an affine
    // transform, only its scale and rotation: under a 2x scale, an offset of (3, 4) becomes (6, 8)
    // wherever the transform moves things.
    return toDevice.map(shadow.offset) - toDevice.map(QPointF(0, 0));
}

// Blurs an alpha mask and turns it into premultiplied pixels of the shadow's
// colour and opacity.
QImage tintedShadow(QImage mask, const DropShadow& shadow) {
    platform::gaussianBlur(mask, sigmaOf(shadow));
    const QColor color = shadow.color.toRgb();
    const double alpha = color.alphaF() * std::clamp(shadow.opacity, 0.0, 1.0);
    // One premultiplied pixel for each mask value, so colouring costs one lookup per pixel: 0 maps
    // to transparent and 255 to the colour at the shadow's full alpha.
    std::array<uint32_t, 256> lookup{};
    for (int m = 0; m < 256; ++m) {
        const double a = alpha * m / 255.0;
        const auto channel = [a](double value) { return uint32_t(std::lround(value * a * 255)); };
        // Alpha sits in the top byte, then red, green and blue, each already multiplied by that
        // alpha as Format_ARGB32_Premultiplied expects.
        lookup[size_t(m)] = channel(1) << 24 | channel(color.redF()) << 16 | channel(color.greenF()) << 8 |
                            channel(color.blueF());
    }
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    // A failed allocation gives an empty shadow instead of writing into a null image.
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
    // Both rectangles are grown, so shape pixels just outside the clip still blur into it: a
    // radius of 6 gives a margin of ceil(3 * 3) + 1 = 10.
    const QRect area = shapeBounds.adjusted(-margin, -margin, margin, margin) &
                       deviceClip.adjusted(-margin, -margin, margin, margin);
    if (area.isEmpty()) return {};
    QImage mask(area.size(), QImage::Format_Alpha8);
    if (mask.isNull()) return {};
    mask.fill(0);
    {
        QPainter painter(&mask);
        // The shape is given in device coordinates, so shifting by the area's corner puts that
        // corner at the mask's origin.
        painter.translate(-area.topLeft());
        drawShape(painter);
    }
    // The corner goes with the image so that drawing puts the shadow back at its device position.
    return {tintedShadow(std::move(mask), shadow), area.topLeft()};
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
    painter.save();
    painter.resetTransform();
    // The shadow is already in device pixels, so keeping the painter's transform would apply it a
    // second time.
    painter.drawImage(shadow.topLeft, shadow.image);
    painter.restore();
}

void drawPathShadow(QPainter& painter, const QPainterPath& shape, const DropShadow& shadow) {
    const QRect clip = painter.device() ? QRect(0, 0, painter.device()->width(), painter.device()->height()) : QRect();
    drawShadowImage(painter, renderPathShadow(shape, painter.deviceTransform(), shadow, clip));
}

}  // namespace kestrova
