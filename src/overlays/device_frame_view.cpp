/*
 * Paints a device bezel around caller-drawn screen content, in three passes: a cached layer under
 * the screen (body shadow, keys, body, lip), the content, then a cached layer over it (screen
 * outline, body edge, camera). Each layer is rendered once per key through PictureCache and
 * PicturePlacement and then reused. paintFrameShadow separately casts a drop shadow from the
 * device's silhouette and caches that too. All of it comes from one DeviceFrameGeometry, rebuilt
 * on each call from the frame type and screen size.
 */
#include "overlays/device_frame_view.h"

#include "overlays/continuous_rounded_rect.h"
#include "overlays/device_frame_geometry.h"
#include "overlays/drop_shadow.h"
#include "overlays/paint_helpers.h"
#include "overlays/picture_placement.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace kestrova {

using overlay_detail::evenLinearGradient;
using overlay_detail::faded;
using overlay_detail::srgb;

namespace {

// A negative radius is clamped to 0; inset radii such as the glass's or an inner stroke's can fall
// below zero.
QPainterPath rounded(const QRectF& rect, double radius) {
    return continuousRoundedRectPath(rect, std::max(radius, 0.0));
}

// A line centred on the outline.
void stroke(QPainter& painter, const QPainterPath& outline, const QBrush& brush, double width) {
    // Qt's default miter limit is 2; 10 lets sharper joins keep their mitred point.
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(outline, pen);
}

// A line lying wholly inside the rounded rectangle's edge.
void innerStroke(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush, double width) {
    // A stroke is centred on its path, so insetting the rectangle by half the width keeps it
    // inside. The radius shrinks by the same amount to stay concentric; with width 2, the
    // rectangle and radius both lose 1.
    const double half = width / 2;
    stroke(painter, rounded(rect.adjusted(half, half, -half, -half), radius - half), brush, width);
}

// A gradient once around `centre`, starting on the right-hand side and
// turning clockwise on screen; stops at fractions of the turn.
QConicalGradient clockwiseGradient(QPointF centre, std::initializer_list<std::pair<double, QColor>> stops) {
    // Qt's conical gradients turn counter-clockwise: run the stops backwards.
    QConicalGradient gradient(centre, 0);
    // Qt's angle 0 points right and grows counter-clockwise, so a stop at 0.2 clockwise is set at
    // 0.8.
    for (const auto& [position, color] : stops) gradient.setColorAt(1 - position, color);
    return gradient;
}

QLinearGradient topToBottom(const QRectF& rect, std::initializer_list<QColor> colors) {
    return evenLinearGradient({rect.center().x(), rect.top()}, {rect.center().x(), rect.bottom()}, colors);
}

QLinearGradient leftToRight(const QRectF& rect, std::initializer_list<QColor> colors) {
    return evenLinearGradient({rect.left(), rect.center().y()}, {rect.right(), rect.center().y()}, colors);
}

// Every layer's shadows are black; only opacity, blur radius and offset vary.
DropShadow blackShadow(double opacity, double radius, QPointF offset) { return {Qt::black, opacity, radius, offset}; }

// The key holds the placement, frame type, colour, screen size and any extra numbers. Two calls
// with equal keys share one cached picture, so anything else that changes the drawing must be
// added to the key.
QByteArray pictureKey(const PicturePlacement& placement, std::string_view kind, const DeviceFrameView& view,
                      std::initializer_list<double> more = {}) {
    return placement.key(kind, {double(view.frameType), double(view.frameColor), view.screenSize.width(),
                                view.screenSize.height()}) +
           PictureCache::key("", more);
}

}  // namespace

QSizeF DeviceFrameView::size() const { return frameSize(frameType, screenSize.width(), screenSize.height()); }

void DeviceFrameView::paint(QPainter& painter, QPointF topLeft, const ScreenContent& content) const {
    const DeviceFrameGeometry geometry(frameType, screenSize);
    const PicturePlacement placement(painter, topLeft);
    const QRectF frame(QPointF(), geometry.frame);
    // The soft shadow under the body and the camera's shadow reach beyond
    // the frame.
    const double bz = geometry.bezel;
    // The reach is twice the body shadow's blur radius plus its downward offset, plus one pixel.
    // These match the numbers in paintUnderScreen; at bz = 8.8 that is 2 × 9.68 + 1.584 + 1 ≈
    // 21.96.
    const double underReach = 2 * std::max(1.1 * bz, 4.0) + 0.18 * bz + 1;
    // This matches the camera shadow's blur radius in paintOverScreen.
    const double overReach = 2 * std::max(0.22 * bz, 1.0) + 1;
    // The frame is widened by `reach` on every side so that the shadows land inside the rendered
    // picture. The rendering runs only when the cache has no picture for the key.
    const auto layer = [&](std::string_view kind, double reach, const std::function<void(QPainter&)>& paintLayer) {
        return PictureCache::shared().picture(pictureKey(placement, kind, *this), [&] {
            return placement.render(frame.adjusted(-reach, -reach, reach, reach), {}, paintLayer);
        });
    };
    const auto under = layer("device-under", underReach, [&](QPainter& p) { paintUnderScreen(p, geometry); });
    // A layer that could not be rendered comes back null and is simply not drawn.
    if (under) under->draw(painter, placement.offset());
    if (content) {
        painter.save();
        // The content gets the screen rectangle in frame coordinates, so the painter is moved to
        // topLeft. save/restore also undo any state the content changes.
        painter.translate(topLeft);
        content(painter, geometry.screen, rounded(geometry.screen, geometry.screenRadius));
        painter.restore();
    }
    const auto over = layer("device-over", overReach, [&](QPainter& p) { paintOverScreen(p, geometry); });
    if (over) over->draw(painter, placement.offset());
}

void DeviceFrameView::paintFrameShadow(QPainter& painter, QPointF topLeft, const DropShadow& shadow) const {
    // An invisible shadow is neither rendered nor cached.
    if (!shadow.isVisible()) return;
    const DeviceFrameGeometry geometry(frameType, screenSize);
    const PicturePlacement placement(painter, topLeft);
    const QByteArray key = pictureKey(placement, "device-frame-shadow", *this,
                                      {shadow.opacity, shadow.radius, shadow.offset.x(), shadow.offset.y()}) +
                           PictureCache::colorKey(shadow.color);
    const auto picture = PictureCache::shared().picture(key, [&]() -> std::shared_ptr<const CachedPicture> {
        // The device's silhouette, cut to the frame, casts the shadow.
        const QRectF frame(QPointF(), geometry.frame);
        const auto silhouette = placement.render(frame, {}, [&](QPainter& p) {
            p.setClipRect(frame, Qt::IntersectClip);
            paintUnderScreen(p, geometry);
            p.fillPath(rounded(geometry.screen, geometry.screenRadius), Qt::black);
        });
        if (!silhouette) return nullptr;
        // A square 2^20 pixels out on every side, so the cast shadow is never cropped.
        const QRect everywhere(-(1 << 20), -(1 << 20), 1 << 21, 1 << 21);
        ShadowImage cast =
            renderImageShadow(silhouette->image(), silhouette->topLeft(), placement.transform(), shadow, everywhere);
        // A shadow that failed to render leaves nothing to draw.
        if (cast.isNull()) return nullptr;
        // Beneath the middle of the body the shadow never shows.
        const double inset = 2 * geometry.outerRadius + 2;
        return std::make_shared<CachedPicture>(
            std::move(cast.image), cast.topLeft,
            placement.deviceRectWithin(geometry.body.adjusted(inset, inset, -inset, -inset)));
    });
    if (picture) picture->draw(painter, placement.offset());
}

void DeviceFrameView::paintUnderScreen(QPainter& painter, const DeviceFrameGeometry& geometry) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const double bz = geometry.bezel;
    // The wide, soft shadow under the body; its radius and offset set underReach.
    drawPathShadow(painter, rounded(geometry.body, geometry.outerRadius),
                   blackShadow(0.18, std::max(1.1 * bz, 4.0), {0, 0.18 * bz}));
    // Keys go before the body so that the body covers their inner part.
    paintKeys(painter, geometry);
    paintBody(painter, geometry);
    // Growing the radius by the lip keeps the ring concentric with the screen corners.
    const QPainterPath lip = rounded(geometry.lipRect, geometry.screenRadius + geometry.lip);
    painter.fillPath(lip, topToBottom(geometry.lipRect, {srgb(0.04, 0.043, 0.048), Qt::black}));
    stroke(painter, lip, faded(Qt::white, 0.055), std::max(0.08 * bz, 0.5));
}

void DeviceFrameView::paintOverScreen(QPainter& painter, const DeviceFrameGeometry& geometry) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const double bz = geometry.bezel;
    // This dark line is centred on the screen's outline, so it lies over the edge of the content
    // and the lip.
    stroke(painter, rounded(geometry.screen, geometry.screenRadius), faded(Qt::black, 0.34), std::max(0.12 * bz, 0.8));
    const QRectF& body = geometry.body;
    stroke(painter, rounded(body, geometry.outerRadius),
           clockwiseGradient(body.center(), {{0, faded(Qt::white, 0.52)},
                                             {0.2, faded(Qt::white, 0.18)},
                                             {0.42, faded(Qt::black, 0.2)},
                                             {0.64, faded(Qt::white, 0.18)},
                                             {0.84, faded(Qt::white, 0.4)},
                                             {1, faded(Qt::white, 0.52)}}),
           std::max(0.12 * bz, 1.0));

    const QRectF& camera = geometry.camera;
    // Frames without a camera (no keys) stop after the outlines.
    if (camera.isEmpty()) return;
    const double shadowRadius = std::max(0.22 * bz, 1.0);
    const double outlineWidth = std::max(0.06 * bz, 0.5);
    // A radius of half the height rounds the ends fully: a pill for phones, a circle for the
    // square tablet dot.
    const QPainterPath shape = rounded(camera, camera.height() / 2);
    // The phone pill gets a shadow offset downward and a vertical gradient; the tablet dot gets a
    // centred shadow and a flat fill.
    if (geometry.keys == DeviceFrameGeometry::Keys::phone) {
        drawPathShadow(painter, shape, blackShadow(0.5, shadowRadius, {0, 0.25 * shadowRadius}));
        painter.fillPath(shape, topToBottom(camera, {Qt::black, faded(Qt::black, 0.84)}));
        stroke(painter, shape, faded(Qt::white, 0.08), outlineWidth);
    } else {
        drawPathShadow(painter, shape, blackShadow(0.45, shadowRadius, {}));
        painter.fillPath(shape, faded(Qt::black, 0.9));
        stroke(painter, shape, faded(Qt::white, 0.1), outlineWidth);
    }
}

void DeviceFrameView::paintKeys(QPainter& painter, const DeviceFrameGeometry& geometry) const {
    const double bz = geometry.bezel;
    const double shadowRadius = std::max(0.065 * bz, 0.4);
    const DropShadow shadow = blackShadow(0.12, shadowRadius, {0, 0.18 * shadowRadius});
    // The key colours come from the frame colour's edge tones, slightly faded.
    const QColor light = faded(edgeHighlightTone(frameColor), 0.84);
    const QColor dark = faded(edgeShadowTone(frameColor), 0.92);
    const bool phone = geometry.keys == DeviceFrameGeometry::Keys::phone;
    for (const QRectF& key : geometry.keyRects) {
        const QPainterPath outline = rounded(key, geometry.keyThickness / 2);
        drawPathShadow(painter, outline, shadow);
        // The gradient runs along each key's length: down the side keys of a phone, across the top
        // keys of a tablet.
        painter.fillPath(outline, phone ? topToBottom(key, {light, dark}) : leftToRight(key, {light, dark}));
        stroke(painter, outline, faded(rimTone(frameColor), 0.28), std::max(0.055 * bz, 0.5));
    }
}

void DeviceFrameView::paintBody(QPainter& painter, const DeviceFrameGeometry& geometry) const {
    const double bz = geometry.bezel;
    const double radius = geometry.outerRadius;
    const QRectF& body = geometry.body;
    const QColor base = baseColor(frameColor);
    const QPainterPath slab = rounded(body, radius);
    // A tighter, darker contact shadow, on top of the soft one painted first in paintUnderScreen.
    drawPathShadow(painter, slab, blackShadow(0.22, std::max(0.28 * bz, 1.2), {0, 0.14 * bz}));

    // The metal slab, its polished edge and the bevel inside it.
    painter.fillPath(slab, topToBottom(body, {highlightTone(frameColor), base, shadowTone(frameColor)}));
    innerStroke(painter, body, radius,
                clockwiseGradient(body.center(), {{0, faded(Qt::white, 0.72)},
                                                  {0.18, faded(rimTone(frameColor), 0.44)},
                                                  {0.38, faded(deepShadowTone(frameColor), 0.42)},
                                                  {0.58, faded(Qt::white, 0.24)},
                                                  {0.78, faded(rimTone(frameColor), 0.5)},
                                                  {1, faded(Qt::white, 0.72)}}),
                std::max(0.12 * bz, 1.0));
    // The bevel sits about half the rim inside the body's edge, at least 1.2. Its radius shrinks
    // by the same inset to stay concentric.
    const double bevelInset = std::max(0.46 * geometry.rim, 1.2);
    const QRectF bevel = body.adjusted(bevelInset, bevelInset, -bevelInset, -bevelInset);
    innerStroke(painter, bevel, radius - bevelInset,
                leftToRight(bevel, {faded(rimTone(frameColor), 0.34), faded(base, 0.42),
                                    faded(deepShadowTone(frameColor), 0.42)}),
                std::max(0.12 * bz, 1.2));

    // The black glass around the screen.
    const double rim = geometry.rim;
    // The glass is inset by the rim, which leaves a metal band around it; its radius is clamped,
    // as the rim can exceed the corner radius.
    const double glassRadius = std::max(radius - rim, 0.0);
    const QRectF glass = body.adjusted(rim, rim, -rim, -rim);
    painter.fillPath(rounded(glass, glassRadius),
                     topToBottom(glass, {srgb(0.105, 0.112, 0.124), srgb(0.03, 0.033, 0.038), Qt::black}));
    const double edgeWidth = std::max(0.1 * bz, 0.9);
    stroke(painter, rounded(glass, glassRadius), faded(Qt::black, 0.7), edgeWidth);
    // The faint sheen line lies just inside the dark glass edge; it keeps the glass's radius, not
    // a reduced one.
    const QRectF sheen = glass.adjusted(edgeWidth, edgeWidth, -edgeWidth, -edgeWidth);
    stroke(painter, rounded(sheen, glassRadius), faded(Qt::white, 0.08), std::max(0.08 * bz, 0.5));
}

}  // namespace kestrova
