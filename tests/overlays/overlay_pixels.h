#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

class QPainter;

namespace kestrova::testing {

// A transparent ARGB image of `size` drawn by `paint`.
QImage paintedImage(QSize size, const std::function<void(QPainter&)>& paint);

// The bounding rectangle of the pixels whose alpha exceeds `minimumAlpha`
// (null when there are none).
QRect opaqueBounds(const QImage& image, int minimumAlpha = 0);

// The pixels of `image` within `rect` whose alpha exceeds `minimumAlpha`.
int opaquePixelCount(const QImage& image, const QRect& rect, int minimumAlpha = 0);

}  // namespace kestrova::testing
