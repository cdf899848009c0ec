#include "editor/window/player_layer_filters.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrova {

namespace {

// The part `cut` of `image`, sharing its pixels.
QImage view(const QImage& image, const QRect& cut) {
    return QImage(image.constScanLine(cut.y()) + size_t(cut.x()) * 4, cut.width(), cut.height(),
                  image.bytesPerLine(), image.format());
}

// Where `part` of the region `from` lands in a picture of `size`.
QRectF mapped(const QRectF& part, const QRectF& from, QSize size) {
    const double sx = size.width() / from.width();
    const double sy = size.height() / from.height();
    return {(part.x() - from.x()) * sx, (part.y() - from.y()) * sy, part.width() * sx, part.height() * sy};
}

// Fills the pixels of `image` that `drawn` does not wholly cover with the
// nearest wholly covered one: a region past the frame repeats its edge.
void repeatEdges(QImage& image, const QRectF& drawn) {
    const int left = std::clamp(int(std::ceil(drawn.left())), 0, image.width() - 1);
    const int right = std::clamp(int(std::floor(drawn.right())), left + 1, image.width());
    const int top = std::clamp(int(std::ceil(drawn.top())), 0, image.height() - 1);
    const int bottom = std::clamp(int(std::floor(drawn.bottom())), top + 1, image.height());
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::fill(row, row + left, row[left]);
        std::fill(row + right, row + image.width(), row[right - 1]);
    }
    const size_t rowBytes = size_t(image.width()) * 4;
    for (int y = 0; y < top; ++y) std::memcpy(image.scanLine(y), image.constScanLine(top), rowBytes);
    for (int y = bottom; y < image.height(); ++y) std::memcpy(image.scanLine(y), image.constScanLine(bottom - 1), rowBytes);
}

}  // namespace

QImage PlayerLayerFilters::picture(const QImage& frame, const QRectF& sourceRegion, QSize size,
                                   QImage reused) const {
    if (frame.isNull() || size.isEmpty() || !(sourceRegion.width() > 0) || !(sourceRegion.height() > 0)) return {};
    QImage source = frame.depth() == 32 ? frame : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRectF from = sourceRegion;
    if (!from.intersects(QRectF(source.rect()))) return {};

    const double scale = std::min(size.width() / from.width(), size.height() / from.height());
    if (scale < 0.5) {
        // Shrunk more than twice: first averaged down by the power of two
        // that leaves a scale of one half or more, as a mipmapped layer does.
        const QRect cut = from.toAlignedRect() & source.rect();
        const double level = std::exp2(-std::floor(std::log2(1 / scale)));
        const QSize shrunk(std::max(1, int(std::lround(cut.width() * level))),
                           std::max(1, int(std::lround(cut.height() * level))));
        const double sx = double(shrunk.width()) / cut.width();
        const double sy = double(shrunk.height()) / cut.height();
        source = view(source, cut).scaled(shrunk, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        from = QRectF((from.x() - cut.x()) * sx, (from.y() - cut.y()) * sy, from.width() * sx, from.height() * sy);
    }

    const QImage::Format format = source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // A picture of its own spares the allocation and the faulting in of a
    // canvas-sized one at every picture.
    QImage picture = reused.size() == size && reused.format() == format && reused.isDetached() ? std::move(reused)
                                                                                             : QImage(size, format);
    if (picture.isNull()) return {};
    picture.fill(Qt::transparent);
    const QRectF inside = from & QRectF(source.rect());
    const QRectF drawn = mapped(inside, from, size);
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, magnification == Magnification::smooth);
        painter.drawImage(drawn, source, inside);
    }
    repeatEdges(picture, drawn);
    if (unsharpMask) unsharpMask->apply(picture);
    return picture;
}

}  // namespace kestrova
