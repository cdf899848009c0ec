#pragma once

#include "overlays/picture_cache.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

class QPainter;
class QRectF;

namespace kestrova {

// Where a drawing given in its own coordinates lands on a painter's device,
// for rendering it once as a device-pixel picture and drawing it again at the
// same place: the picture holds the sub-pixel part of the position, and is
// drawn at the whole-pixel part.
class PicturePlacement {
public:
    // The drawing's origin at `origin` of the painter's coordinates.
    PicturePlacement(const QPainter& painter, QPointF origin);

    // The drawing's coordinates to the picture's device pixels.
    const QTransform& transform() const { return transform_; }
    // Where pictures rendered with transform() are drawn (CachedPicture::draw).
    QPoint offset() const { return offset_; }

    // The whole device pixels inside `rect` (the drawing's coordinates); empty
    // when the placement turns the drawing.
    QRect deviceRectWithin(const QRectF& rect) const;

    // A cache key for a drawing of `kind` with `numbers`, at this placement.
    QByteArray key(std::string_view kind, std::initializer_list<double> numbers) const;

    // What `draw` paints within `bounds` (the drawing's coordinates) as a
    // picture; `hidden` (the drawing's coordinates) is covered by what goes
    // over it. Null when memory runs out.
    std::shared_ptr<const CachedPicture> render(const QRectF& bounds, const QRectF& hidden,
                                                const std::function<void(QPainter&)>& draw) const;

private:
    QTransform transform_;
    QPoint offset_;
};

}  // namespace kestrova
