#include "rendering/exact/annotation_layers.h"

#include "overlays/picture_placement.h"

#include <QPainter>

#include <cmath>

namespace kestrova {

namespace {

// Looks seen once that are remembered at most; past it they start over.
constexpr qsizetype kSeenLooks = 4096;
// Kept beyond a drawing's spread, in its own units: the soft ends of its
// shadows.
constexpr double kMargin = 2;

// The painter's target in device pixels.
QRect deviceArea(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device) return {};
    const qreal ratio = device->devType() == QInternal::Image ? 1 : device->devicePixelRatioF();
    return QRectF(0, 0, device->width() * ratio, device->height() * ratio).toAlignedRect();
}

}  // namespace

AnnotationLayers::AnnotationLayers(qsizetype budget) : layers_(budget) {}

void AnnotationLayers::draw(QPainter& painter, const QRectF& rect, double spread, const QByteArray& look,
                            const Paint& paint) {
    const PicturePlacement placement(painter, rect.topLeft());
    const QRectF local(QPointF(), rect.size());
    const double reach = spread + kMargin;
    const QRectF bounds = local.adjusted(-reach, -reach, reach, reach);
    const QRect area = placement.transform().mapRect(bounds).toAlignedRect();
    const bool finite = std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(bounds.width()) &&
                        std::isfinite(bounds.height());
    const bool keepable = finite && !look.isEmpty() && painter.opacity() >= 1 && !area.isEmpty() &&
                          deviceArea(painter).contains(area.translated(placement.offset()));
    if (!keepable) {
        paint(painter, rect);
        return;
    }
    const QByteArray key =
        placement.key("annotation", {double(area.x()), double(area.y()), double(area.width()), double(area.height())}) +
        ' ' + look;
    const QPainter::RenderHints hints = painter.renderHints();
    const auto render = [&] {
        return placement.render(bounds, {}, [&](QPainter& target) {
            target.setRenderHints(hints);
            paint(target, local);
        });
    };
    // A look seen once goes through a layer too, one that is not kept, so
    // that its pixels never depend on whether it was seen before: frames
    // shared out among workers come out the same whichever worker drew them.
    const auto layer = seenBefore(key) ? layers_.picture(key, render) : render();
    if (layer) {
        layer->draw(painter, placement.offset());
    } else {
        paint(painter, rect);
    }
}

bool AnnotationLayers::seenBefore(const QByteArray& key) {
    const QMutexLocker lock(&mutex_);
    if (seen_.contains(key)) return true;
    if (seen_.size() >= kSeenLooks) seen_.clear();
    seen_.insert(key);
    return false;
}

}  // namespace kestrova
