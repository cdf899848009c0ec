/*
 * Draws a layer tree depth first, painting each shown layer straight onto the current painter, or,
 * when masking, clipping sublayers, group opacity or an alpha shadow demand it, into an offscreen
 * group picture that is then composited with opacity and shadow. drawBody paints background, own
 * drawing, sublayers and border in that order for both paths. targetRect_ holds the rectangle of
 * the picture currently drawn into; groupPicture swaps in its own and restores the outer one, and
 * shadow clipping and the shadow cache both read it.
 */
#include "rendering/layers/layer_renderer.h"

#include "rendering/layers/layer.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace kestrova {

namespace {

// At most four path shadows are kept; adding a fifth drops the oldest.
constexpr size_t kShadowCacheSize = 4;

QTransform localToParent(const Layer& layer) {
    const QRectF& f = layer.frame;
    // The transform acts about the bounds' centre: move the centre to the origin, apply the
    // transform, then move it to the frame's centre in the parent; a 100 by 50 frame at (10, 20)
    // puts the centre at (60, 45).
    if (layer.transform.isIdentity()) return QTransform::fromTranslate(f.x(), f.y());
    const QPointF centre(f.width() / 2, f.height() / 2);
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * layer.transform *
           QTransform::fromTranslate(centre.x() + f.x(), centre.y() + f.y());
}

// The device rectangle the layer and its sublayers can draw into.
QRectF deviceExtent(const Layer& layer, const QTransform& toDevice) {
    QRectF extent = toDevice.mapRect(layer.drawingExtent());
    // A layer that masks to its bounds clips its sublayers away, so only its own extent counts;
    // otherwise every shown sublayer's extent is added.
    if (!layer.masksToBounds) {
        for (const auto& child : layer.sublayers()) {
            if (!child->hidden) extent |= deviceExtent(*child, localToParent(*child) * toDevice);
        }
    }
    // A mask limits the extent to what the mask itself can reach.
    if (layer.mask) extent &= deviceExtent(*layer.mask, localToParent(*layer.mask) * toDevice);
    return extent;
}

bool paints(const QColor& color) { return color.isValid() && color.alpha() > 0; }

// Whether the layer must be drawn offscreen first: to clip or mask its
// sublayers, to take a group opacity, or to cast the shadow of its drawing.
bool needsGroup(const Layer& layer) {
    const bool hasSublayers = !layer.sublayers().empty();
    // Group opacity on a single pass can go straight to the painter, but two overlapping passes,
    // such as a background under a border, would show through each other, so they need a group.
    const int ownPasses = int(paints(layer.backgroundColor)) + int(layer.hasOwnDrawing()) +
                          int(layer.borderWidth > 0 && paints(layer.borderColor));
    // A shadow without a shadowPath is cast from the drawn alpha, which only exists after an
    // offscreen pass.
    return layer.mask || (layer.masksToBounds && hasSublayers) ||
           (layer.opacity < 1 && (hasSublayers || ownPasses > 1)) || (layer.shadow.isVisible() && !layer.shadowPath);
}

void drawBorder(QPainter& painter, const Layer& layer) {
    if (layer.borderWidth <= 0 || !paints(layer.borderColor)) return;
    const double w = layer.borderWidth;
    // The stroke runs along a path inset by half its width, so the border lies inside the bounds,
    // and the corner radius shrinks by the same half width, floored at 0: width 4 with
    // cornerRadius 10 gives radius 8.
    const QRectF inner = layer.bounds().adjusted(w / 2, w / 2, -w / 2, -w / 2);
    const double radius = std::max(std::min({layer.cornerRadius, layer.bounds().width() / 2,
                                             layer.bounds().height() / 2}) - w / 2,
                                   0.0);
    QPainterPath path;
    path.addRoundedRect(inner, radius, radius);
    painter.strokePath(path, QPen(layer.borderColor, w));
}

}  // namespace

void LayerRenderer::render(const Layer& root, QImage& target) {
    if (target.isNull()) return;
    targetRect_ = target.rect();
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    // The flip sets device y to height minus layer y, so layer y 0 lands on the bottom row.
    drawLayer(painter, root, QTransform(1, 0, 0, -1, 0, target.height()));
}

void LayerRenderer::drawLayer(QPainter& painter, const Layer& layer, const QTransform& parentToDevice) {
    if (layer.hidden || layer.opacity <= 0) return;
    const QTransform toDevice = localToParent(layer) * parentToDevice;
    if (needsGroup(layer)) {
        drawGroup(painter, layer, toDevice);
        return;
    }
    painter.save();
    // Opacity multiplies into the painter's current opacity, so the opacities of nested layers
    // compound.
    painter.setOpacity(painter.opacity() * layer.opacity);
    if (layer.shadow.isVisible()) drawShadowBeneath(painter, layer, toDevice, pathShadow(layer, toDevice));
    drawBody(painter, layer, toDevice, false, targetRect_);
    painter.restore();
}

void LayerRenderer::drawShadowBeneath(QPainter& painter, const Layer& layer, const QTransform& toDevice,
                                      const ShadowImage& shadow) {
    if (shadow.isNull()) return;
    painter.save();
    painter.resetTransform();
    // Under an opaque layer only the shadow's rim shows: a large frame's
    // shadow then costs a ring of pixels instead of its whole area.
    const QRectF covered = painter.opacity() >= 1 ? layer.opaqueArea() : QRectF();
    // Clipping applies only at full painter opacity, where the layer hides the shadow beneath it,
    // and only without rotation or shear, where the mapped opaque rectangle stays axis-aligned.
    if (!covered.isEmpty() && toDevice.type() <= QTransform::TxScale) {
        const QRectF d = toDevice.mapRect(covered);
        // Keeps only pixels wholly inside: a device span from 10.3 to 50.7 gives pixels 11 to 49,
        // since a QRect's right edge is inclusive.
        const QRect hidden(QPoint(int(std::ceil(d.left())), int(std::ceil(d.top()))),
                           QPoint(int(std::floor(d.right())) - 1, int(std::floor(d.bottom())) - 1));
        if (!hidden.isEmpty()) painter.setClipRegion(QRegion(targetRect_) - QRegion(hidden), Qt::IntersectClip);
    }
    drawShadowImage(painter, shadow);
    painter.restore();
}

void LayerRenderer::drawGroup(QPainter& painter, const Layer& layer, const QTransform& toDevice) {
    // The group picture covers only the pixels the subtree can reach within the target, widened to
    // whole pixels; the translation below makes its top-left corner the picture's origin.
    const QRect area = deviceExtent(layer, toDevice).toAlignedRect() & targetRect_;
    if (area.isEmpty()) return;
    const QImage group = groupPicture(layer, toDevice * QTransform::fromTranslate(-area.left(), -area.top()), area.size());
    if (group.isNull()) return;  // no memory for it: the layer is left out
    painter.save();
    painter.setOpacity(painter.opacity() * layer.opacity);
    if (layer.shadow.isVisible()) {
        // The shadow is drawn before the group so it lies beneath, shaped by the group's alpha
        // unless a shadowPath is set.
        drawShadowImage(painter, layer.shadowPath
                                     ? pathShadow(layer, toDevice)
                                     : renderImageShadow(group, area.topLeft(), toDevice, layer.shadow, targetRect_));
    }
    painter.resetTransform();
    painter.drawImage(area.topLeft(), group);
    painter.restore();
}

QImage LayerRenderer::groupPicture(const Layer& layer, const QTransform& toPicture, QSize size) {
    const auto blank = [size] {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        if (!picture.isNull()) picture.fill(Qt::transparent);
        return picture;
    };
    QImage picture = blank();
    // The mask gets a transparent picture of the same size and is drawn with the same transform,
    // so the two line up pixel for pixel.
    QImage mask = layer.mask ? blank() : QImage();
    if (picture.isNull() || (layer.mask && mask.isNull())) return {};
    // Inside the picture, its own rectangle is the target.
    const QRect outer = targetRect_;
    targetRect_ = picture.rect();
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        drawBody(painter, layer, toPicture, layer.masksToBounds, picture.rect());
        if (layer.mask) {
            {
                // The inner scope ends this painter before the mask picture is read below.
                QPainter maskPainter(&mask);
                maskPainter.setRenderHint(QPainter::Antialiasing);
                drawLayer(maskPainter, *layer.mask, toPicture);
            }
            painter.resetTransform();
            // DestinationIn scales each group pixel by the mask's alpha there: a mask alpha of 0.5
            // halves it, and 0 erases it.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(0, 0, mask);
        }
    }
    // Restoring it lets later siblings and the shadow cache see the outer picture again.
    targetRect_ = outer;
    return picture;
}

void LayerRenderer::drawBody(QPainter& painter, const Layer& layer, const QTransform& toDevice, bool clipToBounds,
                             const QRect& area) {
    painter.setTransform(toDevice);
    const QPainterPath bounds = layer.boundsPath();
    if (paints(layer.backgroundColor)) painter.fillPath(bounds, layer.backgroundColor);
    // The own drawing gets the rounded bounds as its clip only when the layer masks to them.
    if (layer.hasOwnDrawing()) layer.drawOwnContent(painter, layer.masksToBounds ? &bounds : nullptr);
    for (const auto& child : layer.sublayers()) drawLayer(painter, *child, toDevice);
    painter.setTransform(toDevice);
    if (clipToBounds) {
        // Clear what lies outside the rounded bounds, antialiased.
        QPainterPath outside;
        // The rectangle is the area mapped back into layer space and padded by a pixel; adding the
        // bounds under the odd-even rule leaves a path covering everything there except the
        // rounded bounds.
        outside.addRect(toDevice.inverted().mapRect(QRectF(area)).adjusted(-1, -1, 1, 1));
        outside.addPath(bounds);
        outside.setFillRule(Qt::OddEvenFill);
        painter.save();
        // Filling with opaque black in DestinationOut erases, leaving the antialiased edge partly
        // transparent.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(outside, Qt::black);
        painter.restore();
    }
    drawBorder(painter, layer);
}

ShadowImage LayerRenderer::pathShadow(const Layer& layer, const QTransform& toDevice) {
    const QPainterPath path = layer.shadowPath ? *layer.shadowPath : layer.boundsPath();
    // A hit needs the same transform, shadow, target rectangle and path, since any of them changes
    // the blurred picture.
    for (const CachedShadow& cached : shadows_) {
        if (cached.toDevice == toDevice && cached.shadow == layer.shadow && cached.clip == targetRect_ &&
            cached.path == path) {
            return cached.image;
        }
    }
    ShadowImage image = renderPathShadow(path, toDevice, layer.shadow, targetRect_);
    // New shadows go to the front and hits are not moved, so the back holds the oldest addition.
    shadows_.push_front({path, toDevice, layer.shadow, targetRect_, image});
    if (shadows_.size() > kShadowCacheSize) shadows_.pop_back();
    return image;
}

}  // namespace kestrova
