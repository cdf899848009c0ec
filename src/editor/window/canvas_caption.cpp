/*
 * Measures and paints a caption plate in the platform's caption font, and formats the zoom badge's
 * text. size() measures with fresh font metrics on each call. paint() fills a plate of that size
 * and centres the text in it.
 */
#include "editor/window/canvas_caption.h"

#include "overlays/continuous_rounded_rect.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrova {

namespace {

constexpr double kPaddingAcross = 8;
constexpr double kPaddingDown = 4;
constexpr double kCornerRadius = 4;
constexpr double kPlateOpacity = 0.6;
constexpr double kBadgeFromZoom = 1.01;

QFont captionFont() { return platform::textStyleFont(platform::TextStyle::caption); }

}  // namespace

CanvasCaption::CanvasCaption(QString text) : text_(std::move(text)) {}

QSizeF CanvasCaption::size() const {
    const QFontMetricsF metrics(captionFont());
    // Example: text 40 wide in a font 16 high gives a 56 × 24 plate.
    return {metrics.horizontalAdvance(text_) + 2 * kPaddingAcross, metrics.height() + 2 * kPaddingDown};
}

void CanvasCaption::paint(QPainter& painter, QPointF topLeft) const {
    const QRectF plate(topLeft, size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRectPath(plate, kCornerRadius), QColor::fromRgbF(0, 0, 0, kPlateOpacity));
    painter.setFont(captionFont());
    painter.setPen(Qt::white);
    painter.drawText(plate, Qt::AlignCenter, text_);
    painter.restore();
}

std::optional<QString> zoomBadgeText(double currentZoom) {
    // The negated comparison also gives no badge for NaN. A zoom of exactly 1.01 shows none, 1.5
    // shows "1.5x", and 1.96 rounds to "2.0x".
    if (!(currentZoom > kBadgeFromZoom)) return std::nullopt;
    return QString::asprintf("%.1fx", currentZoom);
}

}  // namespace kestrova
