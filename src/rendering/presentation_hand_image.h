#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

namespace kestrova {

// Draws the pointing-hand symbol into `rect` in `color`.
void makePresentationHandImage(QPainter& painter, const QColor& color, const QRectF& rect);

// The hand pointer of the export renderers for a pointer `height` pixels
// high: the white hand `height` across over a black one 1.12 × `height`
// across (its rim), centred on a transparent canvas of ceil(1.08 × height) by
// ceil(1.18 × height) pixels, which cuts the black hand's sides. Null for a
// height of 0 or less or when memory runs out.
QImage presentationHandBitmap(double height);

}  // namespace kestrova
