/*
 * Paints a clickable tile: a symbol centred over a caption, on a rounded, outlined background.
 * sizeHint and paintEvent stack the same terms (padding, symbolSize, spacing, caption height), so
 * changing one of those constants moves both the size and the drawing.
 */
#include "editor/inspectors/style_tile.h"

#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrova {

StyleTile::StyleTile(const QString& symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(title);
    setAccessibleName(title);
    setFont(platform::textStyleFont(platform::TextStyle::caption));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize StyleTile::sizeHint() const {
    const QFontMetrics metrics(font());
    // The width is the caption's advance plus padding on both sides. For a font 15 px tall the
    // height is 2×10 + 16 + 6 + 15 = 57.
    return {metrics.horizontalAdvance(text()) + 2 * verticalPadding,
            2 * verticalPadding + symbolSize + spacing + metrics.height()};
}

// A zero minimum width lets a layout squeeze the tile narrower than its caption, while the height
// stays at the hint.
QSize StyleTile::minimumSizeHint() const { return {0, sizeHint().height()}; }

void StyleTile::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1 px outline on pixel centres, so it stays inside the widget
    // and draws crisp.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    // While pressed, the background rises from 0.7 to 0.95 opacity, which is the only visual press
    // feedback.
    painter.fillPath(shape, platform::withOpacity(colors.windowBackground(), isDown() ? 0.95 : 0.7));
    painter.setPen(QPen(platform::withOpacity(colors.label(), 0.08), 1));
    painter.drawPath(shape);

    const QColor ink = isEnabled() ? colors.label() : colors.tertiaryLabel();
    const QRectF symbolBox((width() - symbolSize) / 2.0, verticalPadding, symbolSize, symbolSize);
    platform::SymbolIcons::draw(painter, symbol_, symbolBox, ink);
    painter.setPen(ink);
    const QRectF captionBox(0, symbolBox.bottom() + spacing, width(), QFontMetrics(font()).height());
    painter.drawText(captionBox, Qt::AlignCenter, text());
}

}  // namespace kestrova
