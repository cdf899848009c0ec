/*
 * Splits a painter's placement of a drawing into a whole-pixel offset and a residual transform. A
 * picture rendered with the residual and drawn at the offset lands where painting the drawing
 * directly would. Keys carry the residual's six coefficients, so a picture is reused only at the
 * same scale and sub-pixel phase.
 */
#include "overlays/picture_placement.h"

#include <QPainter>

#include <cmath>

namespace kestrova {

PicturePlacement::PicturePlacement(const QPainter& painter, QPointF origin) {
    const QTransform toDevice = QTransform::fromTranslate(origin.x(), origin.y()) * painter.deviceTransform();
    const QPointF placed = toDevice.map(QPointF());
    // Flooring keeps the residual shift within [0, 1): an origin landing at device (10.7, -3.2)
    // gives offset (10, -4) and a residual shift of (0.7, 0.8).
    offset_ = QPoint(int(std::floor(placed.x())), int(std::floor(placed.y())));
    transform_ = toDevice * QTransform::fromTranslate(-offset_.x(), -offset_.y());
}

QRect PicturePlacement::deviceRectWithin(const QRectF& rect) const {
    if (rect.isEmpty() || transform_.type() > QTransform::TxScale) return {};
    // toAlignedRect takes every pixel touched; shrinking by one on each side keeps only pixels
    // wholly inside, so 2.3..7.6 gives pixels 2..7 and then 3..6.
    return transform_.mapRect(rect).toAlignedRect().adjusted(1, 1, -1, -1);
}

QByteArray PicturePlacement::key(std::string_view kind, std::initializer_list<double> numbers) const {
    const QTransform& t = transform_;
    return PictureCache::key(kind, numbers) +
           PictureCache::key(" @", {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()});
}

std::shared_ptr<const CachedPicture> PicturePlacement::render(const QRectF& bounds, const QRectF& hidden,
                                                              const std::function<void(QPainter&)>& draw) const {
    const QRect area = transform_.mapRect(bounds).toAlignedRect();
    if (area.isEmpty()) return nullptr;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return nullptr;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // Shifting by the area's top-left puts the mapped bounds at the image's origin; the
        // picture is given that top-left so it is drawn back in place.
        painter.setTransform(transform_ * QTransform::fromTranslate(-area.x(), -area.y()));
        draw(painter);
    }
    return std::make_shared<CachedPicture>(std::move(image), area.topLeft(), deviceRectWithin(hidden));
}

}  // namespace kestrova
