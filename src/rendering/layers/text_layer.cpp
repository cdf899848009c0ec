#include "rendering/layers/text_layer.h"

#include "overlays/device_font.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace kestrova {

QSizeF TextLayer::textSize() const {
    // Any picture measures alike: the font's size is in the device's pixels.
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetricsF(deviceFont(font, fontSize, device), &device).size(0, string);
}

void TextLayer::drawOwnContent(QPainter& painter, const QPainterPath* clip) const {
    if (!painter.device()) return;
    painter.save();
    if (clip) painter.setClipPath(*clip, Qt::IntersectClip);
    // Text reads downward: flip the layer's y-up space for it.
    painter.translate(0, frame.height());
    painter.scale(1, -1);
    painter.setFont(deviceFont(font, fontSize, *painter.device()));
    painter.setPen(foregroundColor);
    const int flags = int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | (wrapped ? Qt::TextWordWrap : 0);
    painter.drawText(QRectF(0, 0, frame.width(), frame.height()), flags, string);
    painter.restore();
}

}  // namespace kestrova
