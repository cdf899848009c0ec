// The looks of annotation pictures.

#include "rendering/exact/annotation_pictures.h"

#include <QPaintDevice>

namespace kestrova::exact_detail {

namespace {

void appendInteger(QByteArray& look, quint64 number) { look.append(reinterpret_cast<const char*>(&number), sizeof number); }

}  // namespace

void appendLook(QByteArray& look, double number) {
    // Its bytes: exact, and no text to format at every frame.
    look.append(reinterpret_cast<const char*>(&number), sizeof number);
}

void appendLook(QByteArray& look, const QString& text) {
    // Counted, so that no text runs into the next part.
    const QByteArray bytes = text.toUtf8();
    appendInteger(look, quint64(bytes.size()));
    look += bytes;
}

void appendLook(QByteArray& look, const QColor& color) { appendInteger(look, color.rgba64()); }

void appendLook(QByteArray& look, QSizeF size) {
    appendLook(look, size.width());
    appendLook(look, size.height());
}

void appendLook(QByteArray& look, const std::optional<QImage>& image) {
    appendInteger(look, image && !image->isNull() ? quint64(image->cacheKey()) : 0);
}

void appendLook(QByteArray& look, const QPaintDevice& device) {
    appendLook(look, device.logicalDpiX());
    appendLook(look, device.logicalDpiY());
}

}  // namespace kestrova::exact_detail
