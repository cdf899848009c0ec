/*
 * Scales a source size to fit or fill a box with its aspect ratio kept, and optionally centres the
 * result on the box.
 */
#include "rendering/aspect_scaled_rect.h"

namespace kestrova {

QRectF aspectScaledRect(QSizeF source, QSizeF box, bool fill) {
    const double sw = source.width();
    const double sh = source.height();
    const double bw = box.width();
    const double bh = box.height();
    if (sw <= 0 || sh <= 0 || bw <= 0 || bh <= 0) return {0, 0, bw, bh};
    const double sourceAspect = sw / sh;
    const double boxAspect = bh > 1 ? bw / bh : bw;
    const bool boxIsNarrower = boxAspect < sourceAspect;
    // For a 1920x1080 source in a 1000x1000 box, the box is narrower. Fit scales by width to
    // 1000x562.5, while fill scales by height to about 1777.8x1000.
    const double scale = (boxIsNarrower != fill) ? bw / sw : bh / sh;
    return {0, 0, sw * scale, sh * scale};
}

QRectF centredAspectRect(QSizeF source, const QRectF& box, bool fill) {
    QRectF rect = aspectScaledRect(source, box.size(), fill);
    rect.moveCenter(box.center());
    return rect;
}

}  // namespace kestrova
