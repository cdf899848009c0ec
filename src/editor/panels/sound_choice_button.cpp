/*
 * Paints a sound tile: a symbol in a left column, beside a demi-bold title over a smaller subtitle
 * in the secondary colour, both elided to the width. setSubtitle and setSelected repaint only when
 * the value changes. sizeHint and paintEvent share the padding, the 18-wide symbol column and the
 * 9 spacing, so the painted layout matches the hint.
 */
#include "editor/panels/sound_choice_button.h"

#include "overlays/continuous_rounded_rect.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr double kHorizontalPadding = 10;
constexpr double kVerticalPadding = 8;
// The 15-square symbol is centred in this column, which puts it 1.5 in from the column's edge.
constexpr double kSymbolColumn = 18;
constexpr double kSymbolSide = 15;
constexpr double kSpacing = 9;
constexpr double kLineSpacing = 2;

QFont titleFont() { return platform::textStyleFont(platform::TextStyle::caption, QFont::DemiBold); }
QFont subtitleFont() { return platform::systemFont(11); }

}  // namespace

SoundChoiceButton::SoundChoiceButton(const QString& title, const QString& subtitle, const QString& systemImage,
                                     QWidget* parent)
    : QAbstractButton(parent), subtitle_(subtitle), systemImage_(systemImage) {
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SoundChoiceButton::setSubtitle(const QString& subtitle) {
    if (subtitle_ == subtitle) return;
    subtitle_ = subtitle;
    update();
}

void SoundChoiceButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize SoundChoiceButton::sizeHint() const {
    const QFontMetricsF title(titleFont());
    const QFontMetricsF subtitle(subtitleFont());
    // The text column is as wide as the wider of the title and the subtitle.
    const double textWidth = std::max(title.horizontalAdvance(text()), subtitle.horizontalAdvance(subtitle_));
    // The title, the line gap and the subtitle stacked, but never less than the symbol's height.
    const double content = std::max(title.height() + kLineSpacing + subtitle.height(), kSymbolSide);
    // Example: text 100 wide gives 2×10 + 18 + 9 + 100 = 147. A 16-high title and a 13-high
    // subtitle give 31 + 16 = 47, raised to the minimum tile height of 50.
    return {int(std::ceil(2 * kHorizontalPadding + kSymbolColumn + kSpacing + textWidth)),
            std::max(minimumTileHeight, int(std::ceil(content + 2 * kVerticalPadding)))};
}

// A minimum width of 10 lets a layout squeeze the tile; paintEvent elides both lines to fit.
QSize SoundChoiceButton::minimumSizeHint() const { return {10, sizeHint().height()}; }

void SoundChoiceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SystemColors colors(palette());
    // The 0.75 inset keeps the 1.5-wide chosen outline inside the widget.
    const QPainterPath shape = continuousRoundedRectPath(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius);
    painter.fillPath(shape, selected_ ? platform::withOpacity(colors.accent(), 0.16)
                                      : platform::withOpacity(colors.label(), 0.045));
    painter.strokePath(shape, QPen(selected_ ? platform::withOpacity(colors.accent(), 0.65)
                                             : platform::withOpacity(colors.label(), 0.08),
                                   selected_ ? 1.5 : 1.0));

    const double middle = height() / 2.0;
    // x is 10 + (18 − 15) / 2 = 11.5; y centres the symbol on the tile's middle.
    const QRectF symbol(kHorizontalPadding + (kSymbolColumn - kSymbolSide) / 2, middle - kSymbolSide / 2, kSymbolSide,
                        kSymbolSide);
    platform::SymbolIcons::draw(painter, systemImage_, symbol, selected_ ? colors.accent() : colors.secondaryLabel());

    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF subtitleMetrics(subtitleFont());
    const double left = kHorizontalPadding + kSymbolColumn + kSpacing;
    // Clamped to at least 1 so elision never gets a zero or negative width.
    const double available = std::max(width() - left - kHorizontalPadding, 1.0);
    // The title and the subtitle are centred as one block around the tile's middle, not each on
    // its own.
    const double top = middle - (titleMetrics.height() + kLineSpacing + subtitleMetrics.height()) / 2;
    painter.setFont(titleFont());
    painter.setPen(colors.label());
    painter.drawText(QRectF(left, top, available, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, available));
    painter.setFont(subtitleFont());
    painter.setPen(colors.secondaryLabel());
    painter.drawText(QRectF(left, top + titleMetrics.height() + kLineSpacing, available, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, available));
}

}  // namespace kestrova
