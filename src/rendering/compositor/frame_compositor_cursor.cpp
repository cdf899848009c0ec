/*
 * Rebuilds the cursor layer for each frame. updateCursorLayers clears it, picks the pointer look
 * for the frame's time and multiplies the cursor size factor by the preview scale to get the unit
 * z. It then adds the pointer, the dimming for the lens look and any click effect. Standard
 * pointer pictures are cached per cursor and exact height, and the hand per rounded height, so
 * later frames reuse them. Click effects come from compositorClickElements as a back-to-front list
 * of discs and rings, all drawn in the settings' ring colour.
 */
#include "rendering/compositor/frame_compositor.h"

#include "overlays/click_effect_elements.h"
#include "platform/style/standard_cursors.h"
#include "platform/style/system_colors.h"
#include "records/cursor_size.h"
#include "rendering/effective_cursor_style.h"
#include "rendering/layers/shape_layer.h"
#include "rendering/presentation_hand_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The compositor's own pointer looks and click effects: standard pointer
// pictures, the hand, the beacon's disc, the lens's dimming, and rings and
// discs in the ring colour. Layer space is y up.

namespace kestrova {

using platform::StandardCursor;
using platform::StandardCursors;
using platform::withAlpha;

namespace {

using Shape = ClickEffectElement::Shape;

ClickEffectElement disc(double diameter, double alpha, QPointF offset = {}) {
    return {Shape::disc, offset, diameter, 0, alpha};
}

ClickEffectElement ring(double diameter, double lineWidth, double alpha) {
    return {Shape::ring, {}, diameter, lineWidth, alpha};
}

// The compositor's click effects at progress q (0 at the click, 1 half a
// second later), z the cursor unit; back to front. Everything grows and fades
// linearly.
std::vector<ClickEffectElement> compositorClickElements(CursorClickEffect effect, double q, double z) {
    switch (effect) {
    case CursorClickEffect::none: return {};
    case CursorClickEffect::ring: return {ring(50 * z, 3 * z, 1 - q)};
    // At q = 0.5 and z = 1 the ripple is 50 px across, with a 3 px line at alpha 0.5.
    case CursorClickEffect::ripple: return {ring((20 + 60 * q) * z, 4 * z * (1 - 0.5 * q), 1 - q)};
    case CursorClickEffect::target:
        return {ring((52 + 10 * q) * z, 10 * z, 1 - q), ring((88 + 24 * q) * z, 1.5 * z, 0.85 * (1 - q))};
    case CursorClickEffect::pulse:
        return {disc((56 + 84 * q) * z, 0.24 * (1 - q)), ring((44 + 100 * q) * z, 5 * z, 1 - q)};
    case CursorClickEffect::burst: {
        std::vector<ClickEffectElement> elements{disc(28 * z, 0.35 * (1 - q))};
        // The dots move out from 20 z to 54 z from the click point.
        const double distance = (20 + 34 * q) * z;
        for (int i = 0; i < 8; ++i) {
            // Eight dots, 45° apart.
            const double angle = i * std::numbers::pi / 4;  // counter-clockwise, y up
            elements.push_back(disc((8 + 6 * (1 - q)) * z, 1 - q,
                                    QPointF(distance * std::cos(angle), distance * std::sin(angle))));
        }
        return elements;
    }
    case CursorClickEffect::echo: {
        std::vector<ClickEffectElement> elements;
        for (int i = 0; i < 3; ++i) {
            // Each ring starts 0.16 later than the one before, so at q = 0.3 the third ring has
            // not yet grown.
            const double a = std::max(q - 0.16 * i, 0.0);
            // The line width never drops below 1.5 px, whatever z is.
            elements.push_back(ring((40 + 124 * a + 26 * i) * z, std::max(4 * z * (1 - 0.45 * a), 1.5),
                                    (0.8 - 0.18 * i) * std::max(1 - a, 0.0)));
        }
        return elements;
    }
    case CursorClickEffect::flash: return {disc(80 * z, 0.6 * (1 - q))};
    }
    // Reached only by values outside the listed cases.
    return {};
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

DropShadow shadow(double opacity, double radius, QPointF offset) { return {Qt::black, opacity, radius, offset}; }

}  // namespace

CursorStyle FrameCompositor::effectiveCursorStyle(double time) const {
    return kestrova::effectiveCursorStyle(settings_, time);
}

QPointF FrameCompositor::layerPoint(double nx, double ny) const {
    // With a 1920 × 1080 frame, (0.25, 0.1) becomes (480, 972).
    return {outputSize_.width() * nx, outputSize_.height() * (1 - ny)};
}

void FrameCompositor::updateCursorLayers(std::optional<QPointF> cursorPoint, const std::optional<MouseClickEvent>& click,
                                         const QRectF& videoRect, double time) {
    cursorLayer_->removeAllSublayers();
    // An undrawable size returns with the layer empty, so clicks are skipped too.
    if (!isDrawableCursorSize(settings_.cursorSize)) return;
    const CursorStyle style = effectiveCursorStyle(time);
    // For example, cursorSize 1.5 with a preview scale of 2 gives z = 3.
    const double z = settings_.cursorSize * std::max(previewToOutputScale(videoRect), 0.1);
    if (cursorPoint && style != CursorStyle::hidden) {
        addCursorLayers(style, cursorPoint->x(), cursorPoint->y(), z, time);
        // The dimming is added after the pointer, so it lies above it; the pointer sits inside its
        // clear circle.
        if (style == CursorStyle::liquidLens) addLensDimming(cursorPoint->x(), cursorPoint->y(), z);
    }
    if (click && settings_.clickEffect != CursorClickEffect::none) {
        // A click after the frame's time has not begun its effect.
        if (const std::optional<double> q = clickEffectProgress(click->timestamp, time)) {
            // The click's position is mapped the same way as the pointer's.
            addClickEffect(settings_.clickEffect, layerPoint(click->position.x(), click->position.y()), *q, z);
        }
    }
}

void FrameCompositor::addCursorLayers(CursorStyle style, double nx, double ny, double z, double time) {
    switch (style) {
    case CursorStyle::automatic:
    // Heights are in units of z; automatic draws the same arrow as the default.
    case CursorStyle::defaultArrow: addSystemCursorImage(StandardCursor::arrow, 24 * z, nx, ny); return;
    case CursorStyle::bigArrow: addSystemCursorImage(StandardCursor::arrow, 54 * z, nx, ny); return;
    case CursorStyle::beaconArrow:
        addBeaconDisc(nx, ny, z, time);
        addSystemCursorImage(StandardCursor::arrow, 40 * z, nx, ny);
        return;
    case CursorStyle::liquidLens: addSystemCursorImage(StandardCursor::arrow, 32 * z, nx, ny); return;
    case CursorStyle::pointer: addPresentationHandCursor(40 * z, nx, ny); return;
    case CursorStyle::iBeam: addSystemCursorImage(StandardCursor::iBeam, 26 * z, nx, ny); return;
    case CursorStyle::crosshair: addSystemCursorImage(StandardCursor::crosshair, 26 * z, nx, ny); return;
    case CursorStyle::hidden: return;
    }
}

void FrameCompositor::addSystemCursorImage(StandardCursor cursor, double height, double nx, double ny) {
    const QSizeF image = StandardCursors::size(cursor);
    // Tiny heights, NaN heights and unusable pointer sizes are skipped.
    if (!(height > 0.5) || image.width() <= 0.5 || image.height() <= 0.5) return;
    // The key is the exact height, so 40 and 40.2 are separate entries; the first lookup inserts
    // an empty image.
    QImage& bitmap = systemCursorImages_[{cursor, height}];
    if (bitmap.isNull()) bitmap = StandardCursors::image(cursor, height);
    // A failed picture leaves its entry empty, and it is tried again on the next call.
    if (bitmap.isNull()) return;

    const double k = height / image.height();
    const QPointF hotSpot = StandardCursors::hotSpot(cursor);
    const double w = outputSize_.width(), h = outputSize_.height();
    Layer& layer = cursorLayer_->addSublayer();
    // With h = 1000, ny = 0.5, hot spot y = 2, k = 2 and height 48, the picture's top is at 496 (y
    // down), so the layer's y is 456.
    layer.frame = QRectF(w * nx - k * hotSpot.x(), h - (h * ny - k * hotSpot.y()) - height, image.width() * k, height);
    layer.contents = bitmap;
    layer.contentsGravity = ContentsGravity::resizeAspect;
    // The shadow falls down and to the right in y-up space.
    layer.shadow = shadow(0.35, 1, QPointF(0.5, -0.5));
}

void FrameCompositor::addPresentationHandCursor(double height, double nx, double ny) {
    if (!(height > 0.5)) return;
    const QImage bitmap = presentationHandImage(height);
    if (bitmap.isNull()) return;
    const double w = outputSize_.width(), h = outputSize_.height();
    Layer& layer = cursorLayer_->addSublayer();
    // The bitmap's top-left corner 0.16 h left of and 0.14 h above the
    // pointer.
    layer.frame = QRectF(w * nx - 0.16 * height, h - (h * ny - 0.14 * height) - bitmap.height(), bitmap.width(),
                         bitmap.height());
    // The layer takes the cached bitmap's own pixel size, which was made for the first height that
    // rounded to this key.
    layer.contents = bitmap;
    layer.contentsGravity = ContentsGravity::resizeAspect;
    layer.shadow = shadow(0.22, std::max(0.08 * height, 1.0), QPointF(0, -std::max(0.06 * height, 1.0)));
}

QImage FrameCompositor::presentationHandImage(double height) {
    // Zero, negative, NaN and infinite heights give a null image.
    if (!(height > 0) || !std::isfinite(height)) return {};
    // The key rounds the height: 39.6 becomes 40, and 0.3 becomes 1.
    const int key = std::max(int(std::lround(height)), 1);
    if (const auto cached = presentationHandImageCache_.find(key); cached != presentationHandImageCache_.end())
        return cached->second;
    QImage bitmap = presentationHandBitmap(height);
    // Failures are not cached, so they are tried again on the next call.
    if (!bitmap.isNull()) presentationHandImageCache_.emplace(key, bitmap);
    return bitmap;
}

void FrameCompositor::addBeaconDisc(double nx, double ny, double z, double time) {
    // One pulse every 2π/8 s, between 0.65 and 1 of the full size.
    const double pulse = 0.65 + 0.35 * (std::sin(8 * time) + 1) / 2;
    auto& disc = cursorLayer_->addSublayer(std::make_unique<ShapeLayer>());
    disc.frame = cursorLayer_->bounds();
    disc.path = circle(layerPoint(nx, ny), 56 * z * pulse / 2);
    disc.fillColor = withAlpha(settings_.ringColor, 0.18);
    disc.strokeColor = withAlpha(settings_.ringColor, 0.45);
    // The rim is never thinner than one pixel.
    disc.lineWidth = std::max(2 * z, 1.0);
}

void FrameCompositor::addLensDimming(double nx, double ny, double z) {
    // Half-black over the whole frame but a circle around the pointer: one
    // even-odd shape, the mask's hole cut straight into the fill.
    auto& dimming = cursorLayer_->addSublayer(std::make_unique<ShapeLayer>());
    dimming.frame = cursorLayer_->bounds();
    dimming.path.setFillRule(Qt::OddEvenFill);
    dimming.path.addRect(dimming.bounds());
    // The clear circle has a radius of 100 z; at z = 1.5 that is 150 px.
    dimming.path.addEllipse(layerPoint(nx, ny), 100 * z, 100 * z);
    dimming.fillColor = withAlpha(Qt::black, 0.5);
}

void FrameCompositor::addClickEffect(CursorClickEffect effect, QPointF centre, double q, double z) {
    for (const ClickEffectElement& element : compositorClickElements(effect, q, z)) {
        if (element.shape == Shape::disc) {
            addClickDisc(centre + element.offset, element.diameter, element.opacity);
        } else {
            addClickRing(centre + element.offset, element.diameter, element.lineWidth, element.opacity);
        }
    }
}

void FrameCompositor::addClickDisc(QPointF centre, double diameter, double alpha) {
    Layer& disc = cursorLayer_->addSublayer();
    disc.frame = QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
    // A square with a corner radius of half its side gives the disc.
    disc.cornerRadius = diameter / 2;
    disc.backgroundColor = withAlpha(settings_.ringColor, alpha);
}

void FrameCompositor::addClickRing(QPointF centre, double diameter, double lineWidth, double alpha) {
    auto& ring = cursorLayer_->addSublayer(std::make_unique<ShapeLayer>());
    // The ring's frame spans the layer, so its path is written in layer coordinates.
    ring.frame = cursorLayer_->bounds();
    ring.path = circle(centre, diameter / 2);
    ring.strokeColor = withAlpha(settings_.ringColor, alpha);
    ring.lineWidth = lineWidth;
}

}  // namespace kestrova
