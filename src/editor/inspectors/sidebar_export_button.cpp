/*
 * Paints its own Export button: a rounded blue bar, darker while pressed and faded when disabled,
 * with the share symbol and bold label centred together in white. The minimum size equals the size
 * hint, so a layout never squeezes the symbol and label below their measured width.
 */
#include "editor/inspectors/sidebar_export_button.h"

#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

constexpr int kVerticalPadding = 12;
constexpr int kSymbolSize = 15;
constexpr int kSpacing = 6;

}  // namespace

SidebarExportButton::SidebarExportButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("exportButton"));
    setText(QStringLiteral("Export…"));
    setAccessibleName(text());
    setFont(platform::textStyleFont(platform::TextStyle::body, QFont::Bold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize SidebarExportButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // Width is symbol, gap and text plus the padding on both sides; height is the taller of symbol
    // and text plus padding. A 50 px label gives 15 + 6 + 50 + 24 = 95 wide.
    return {kSymbolSize + kSpacing + metrics.horizontalAdvance(text()) + 2 * kVerticalPadding,
            std::max(kSymbolSize, metrics.height()) + 2 * kVerticalPadding};
}

QSize SidebarExportButton::minimumSizeHint() const { return sizeHint(); }

void SidebarExportButton::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The reduced opacity applies to every later paint call, so the bar, symbol and text all fade
    // together.
    if (!isEnabled()) painter.setOpacity(0.45);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(bar, isDown() ? colors.blue().darker(115) : colors.blue());

    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    // Centres symbol, gap and text as one group: width 200 with a 50 px label gives left (200 -
    // 71) / 2 = 64.5.
    const double left = (width() - (kSymbolSize + kSpacing + textWidth)) / 2.0;
    platform::SymbolIcons::draw(painter, u"square.and.arrow.up",
                                QRectF(left, (height() - kSymbolSize) / 2.0, kSymbolSize, kSymbolSize), Qt::white);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(left + kSymbolSize + kSpacing, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

}  // namespace kestrova
