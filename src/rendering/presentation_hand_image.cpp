/*
 * Draws the pointing-hand symbol through the platform symbol icons, and builds the export pointer
 * bitmap by drawing that symbol twice, a larger black hand under a white one, both centred.
 */
#include "rendering/presentation_hand_image.h"

#include "platform/style/symbol_icons.h"

#include <QPainter>

#include <cmath>

namespace kestrova {

void makePresentationHandImage(QPainter& painter, const QColor& color, const QRectF& rect) {
    platform::SymbolIcons::draw(painter, u"hand.point.up.left.fill", rect, color);
}

QImage presentationHandBitmap(double height) {
    // Written as !(height > 0) so that NaN is rejected along with zero and negatives.
    if (!(height > 0)) return {};
    // For height 100 the canvas is 108 × 118; the black square is 112 across, wider than 108, so
    // its sides are clipped.
    QImage canvas(int(std::ceil(1.08 * height)), int(std::ceil(1.18 * height)), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return {};
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const QPointF centre = QRectF(canvas.rect()).center();
    const auto square = [&](double side) { return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side); };
    makePresentationHandImage(painter, Qt::black, square(1.12 * height));
    makePresentationHandImage(painter, Qt::white, square(height));
    return canvas;
}

}  // namespace kestrova
