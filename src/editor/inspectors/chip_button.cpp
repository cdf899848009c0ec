/*
 * Draws a checkable pill-shaped button with its own paint code. sizeHint reserves a square, one
 * line high, for the symbol when there is one. paintEvent fills the rounded rectangle, draws the
 * symbol at the left of the padded content and centres the label in the space that remains. The
 * checked state, set by the owner, picks both the fill and the ink.
 */
#include "editor/inspectors/chip_button.h"

#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

constexpr int kHorizontalPadding = 10;
constexpr int kVerticalPadding = 6;
constexpr int kSymbolSpacing = 4;
constexpr double kCornerRadius = 6;

}  // namespace

ChipButton::ChipButton(const QString& label, const QString& symbol, double pointSize, QColor selectedFill,
                       QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), selectedFill_(selectedFill) {
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    QFont chipFont = font();
    chipFont.setPointSizeF(pointSize);
    chipFont.setWeight(QFont::Medium);
    setFont(chipFont);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ChipButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // The symbol takes a square one font line high plus a 4-unit gap. With no symbol, 40 units of
    // text give a width of 40 + 20 = 60.
    const int symbol = symbol_.isEmpty() ? 0 : metrics.height() + kSymbolSpacing;
    return {symbol + metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding, metrics.height() + 2 * kVerticalPadding};
}

void ChipButton::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    const bool selected = isChecked();
    // An unselected chip deepens from 20 % to 30 % grey while pressed. A selected chip shows no
    // separate pressed look.
    painter.fillPath(shape, selected ? selectedFill_ : platform::withOpacity(colors.gray(), isDown() ? 0.3 : 0.2));
    const QColor ink = selected ? QColor(Qt::white) : colors.label();
    // Content is inset by the same padding sizeHint adds, so the symbol height equals the font's
    // line height.
    QRectF content = QRectF(rect()).adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    if (!symbol_.isEmpty()) {
        const double side = content.height();
        platform::SymbolIcons::draw(painter, symbol_, QRectF(content.left(), content.top(), side, side), ink);
        // The label is centred in the space to the right of the symbol, not across the whole chip.
        content.setLeft(content.left() + side + kSymbolSpacing);
    }
    painter.setPen(ink);
    painter.drawText(content, Qt::AlignCenter, text());
}

}  // namespace kestrova
