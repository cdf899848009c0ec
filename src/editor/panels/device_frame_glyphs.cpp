/*
 * Paints the two small drawings of the device-frame pickers: a model's silhouette and a finish's
 * colour chip. deviceSilhouetteShape turns a frame type into fixed measurements.
 * paintDeviceFrameSilhouette lays those measurements out around the centre of its box, and falls
 * back to a struck-out rectangle symbol when there is no shape. Both painters save and restore the
 * painter around their work, so the caller's render hints, pens and brushes come back unchanged.
 */
#include "editor/panels/device_frame_glyphs.h"

#include "overlays/continuous_rounded_rect.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrova {

// The literals fill DeviceSilhouetteShape in field order. Phones are 17–18 wide with a 6.12 or
// 6.48 by 2.4 capsule. Tablets are 24–28 wide with a 2.6 by 2.6 dot. All bodies are 36 high.
std::optional<DeviceSilhouetteShape> deviceSilhouetteShape(DeviceFrameType type) {
    switch (type) {
    case DeviceFrameType::none: return std::nullopt;
    case DeviceFrameType::iphone17Pro: return DeviceSilhouetteShape{18, 36, 6, 4, 6.48, 2.4, 11.88, 0.86, true};
    case DeviceFrameType::iphoneAir: return DeviceSilhouetteShape{17, 36, 6, 4, 6.12, 2.4, 11.88, 0.86, true};
    case DeviceFrameType::ipadPro13: return DeviceSilhouetteShape{28, 36, 4, 2, 2.6, 2.6, 13.68, 0.78, false};
    case DeviceFrameType::ipadMini: return DeviceSilhouetteShape{24, 36, 5, 3, 2.6, 2.6, 13.68, 0.78, false};
    }
    // Reached only for a value outside the listed cases, which is then drawn like "None".
    return std::nullopt;
}

void paintDeviceFrameSilhouette(QPainter& painter, const QRectF& box, DeviceFrameType type, bool isSelected,
                                const QPalette& palette) {
    const platform::SystemColors colors(palette);
    const std::optional<DeviceSilhouetteShape> shape = deviceSilhouetteShape(type);
    if (!shape) {
        // A 22 by 22 square centred in the box. This path returns before save(), so it changes no
        // painter state of its own.
        const QRectF symbol(box.center().x() - 11, box.center().y() - 11, 22, 22);
        platform::SymbolIcons::draw(painter, u"rectangle.slash", symbol,
                                    isSelected ? colors.accent() : colors.secondaryLabel());
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The body is centred in the box. For example, the iPhone Pro (18 by 36) in a box centred at
    // (40, 30) gives a rectangle from (31, 12) to (49, 48).
    const QRectF body(box.center().x() - shape->bodyWidth / 2, box.center().y() - shape->bodyHeight / 2,
                      shape->bodyWidth, shape->bodyHeight);
    const QPainterPath bodyPath = continuousRoundedRectPath(body, shape->bodyCornerRadius);
    // A soft shadow 2 below: black at 0.16 overall, spread over about 3.
    for (int ring = 3; ring >= 1; --ring) {
        // Rings are drawn from largest to smallest, growing by 2, then 1, then 0, and the corner
        // radius grows with them so the outlines stay parallel. Each ring's alpha is int(255 *
        // 0.16 / 3) = 13, so the middle collects three layers while the outer edge gets one.
        const double grow = ring - 1;
        painter.fillPath(continuousRoundedRectPath(body.translated(0, 2).adjusted(-grow, -grow, grow, grow),
                                                   shape->bodyCornerRadius + grow),
                         QColor(0, 0, 0, int(255 * 0.16 / 3)));
    }
    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0, platform::withOpacity(colors.label(), 0.76));
    shade.setColorAt(1, platform::withOpacity(colors.label(), 0.36));
    painter.fillPath(bodyPath, shade);
    // A 1-wide white line inset 2.5 on every side stands for the screen edge. Its alpha is
    // lround(56.1) = 56.
    painter.strokePath(continuousRoundedRectPath(body.adjusted(2.5, 2.5, -2.5, -2.5), shape->screenCornerRadius),
                       QPen(QColor(255, 255, 255, int(std::lround(255 * 0.22))), 1));
    // For the iPhone Pro, the feature's centre sits 11.88 above the body's centre, which is 18 −
    // 11.88 = 6.12 below the body's top edge.
    const QRectF feature(body.center().x() - shape->featureWidth / 2,
                         body.center().y() - shape->featureOffset - shape->featureHeight / 2, shape->featureWidth,
                         shape->featureHeight);
    QPainterPath featurePath;
    // Rounding radii of half the height give a capsule when the feature is wider than tall, and a
    // circle when it is square, as on the tablets.
    featurePath.addRoundedRect(feature, shape->featureHeight / 2, shape->featureHeight / 2);
    // Feature opacity 0.86 gives alpha lround(219.3) = 219, and 0.78 gives lround(198.9) = 199.
    painter.fillPath(featurePath, QColor(0, 0, 0, int(std::lround(255 * shape->featureOpacity))));
    painter.restore();
}

void paintFrameFinishSwatch(QPainter& painter, const QPointF& topLeft, DeviceFrameColor color, bool isSelected,
                            const QPalette& palette) {
    constexpr double radius = 5;
    const platform::SystemColors colors(palette);
    const QRectF chip(topLeft, frameFinishSwatchSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs corner to corner through three stops, so the base colour falls on the
    // chip's centre line.
    QLinearGradient finish(chip.topLeft(), chip.bottomRight());
    finish.setColorAt(0, highlightTone(color));
    finish.setColorAt(0.5, baseColor(color));
    finish.setColorAt(1, shadowTone(color));
    const QPainterPath shape = continuousRoundedRectPath(chip, radius);
    painter.fillPath(shape, finish);
    // The inner highlight is inset 1.5 and its radius is cut by 1.5, so it stays concentric with
    // the outer shape. Its alpha is lround(86.7) = 87.
    painter.strokePath(continuousRoundedRectPath(chip.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5),
                       QPen(QColor(255, 255, 255, int(std::lround(255 * 0.34))), 0.8));
    // The outline is stroked last so it lies over the fill and the highlight. When not selected it
    // is 1 wide black at alpha lround(45.9) = 46.
    painter.strokePath(shape, isSelected ? QPen(colors.accent(), 2) : QPen(QColor(0, 0, 0, int(std::lround(255 * 0.18))), 1));
    painter.restore();
}

}  // namespace kestrova
