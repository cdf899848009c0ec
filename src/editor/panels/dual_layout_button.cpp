/*
 * Draws one choice of dual-recording layout as a custom button: a symbol over a name, centred as
 * one block, on a rounded fill. The size hint is measured from the name at an 11-pixel system
 * font. When the button is narrower than that, paintEvent shrinks the font to no less than 80 %
 * and then elides the rest. The selected look comes from setSelected and is separate from
 * QAbstractButton's checked state.
 */
#include "editor/panels/dual_layout_button.h"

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

constexpr double kSymbolSide = 16;
constexpr double kSpacing = 4;
constexpr double kVerticalPadding = 8;
// The name shrinks to this share of its size before it is cut short.
constexpr double kMinimumNameScale = 0.8;

// sizeHint and paintEvent both measure with this font, so the hint matches what is drawn.
QFont nameFont() { return platform::systemFont(11); }

}  // namespace

DualLayoutButton::DualLayoutButton(DualVideoLayout layout, QWidget* parent) : QAbstractButton(parent), layout_(layout) {
    setText(title(layout));
    setAccessibleName(text());
    // With tab focus only, a mouse click does not move keyboard focus onto the button.
    setFocusPolicy(Qt::TabFocus);
    // The button is as wide as its column allows, and its height is fixed at the hinted height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString DualLayoutButton::title(DualVideoLayout layout) {
    switch (layout) {
    case DualVideoLayout::macOnly: return QStringLiteral("Computer Only");
    case DualVideoLayout::pipIosOnMac: return QStringLiteral("iOS on Computer");
    case DualVideoLayout::pipMacOnIos: return QStringLiteral("Computer on iOS");
    // These three keep their stored names through enumText; only the other three get the
    // "Computer" wording.
    case DualVideoLayout::iosOnly:
    case DualVideoLayout::sideBySide:
    case DualVideoLayout::iosSideBySide: break;
    }
    return enumText(layout);
}

QString DualLayoutButton::symbolName(DualVideoLayout layout) {
    switch (layout) {
    case DualVideoLayout::macOnly: return QStringLiteral("desktopcomputer");
    case DualVideoLayout::iosOnly: return QStringLiteral("iphone");
    case DualVideoLayout::sideBySide: return QStringLiteral("rectangle.split.2x1");
    case DualVideoLayout::iosSideBySide: return QStringLiteral("rectangle.split.2x1.fill");
    case DualVideoLayout::pipIosOnMac: return QStringLiteral("pip");
    case DualVideoLayout::pipMacOnIos: return QStringLiteral("pip.fill");
    }
    // A value outside the listed cases gets no symbol name.
    return {};
}

void DualLayoutButton::setSelected(bool selected) {
    // Skips the repaint when the state does not change.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize DualLayoutButton::sizeHint() const {
    const QFontMetricsF metrics(nameFont());
    // The width is the name's advance rounded up, plus 12. The height is symbol 16 + spacing 4 +
    // one line + 8 above and 8 below; with a line height of 13, that gives ceil(49) = 49.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 12,
            int(std::ceil(kSymbolSide + kSpacing + metrics.height() + 2 * kVerticalPadding))};
}

// A minimum width of 10 lets a narrow grid column squeeze the button; paintEvent then shrinks or
// elides the name.
QSize DualLayoutButton::minimumSizeHint() const { return {10, sizeHint().height()}; }

void DualLayoutButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SystemColors colors(palette());
    painter.fillPath(continuousRoundedRectPath(QRectF(rect()), 8),
                     selected_ ? colors.blue() : platform::withOpacity(colors.gray(), 0.2));
    const QColor ink = selected_ ? QColor(Qt::white) : colors.label();

    QFont font = nameFont();
    QFontMetricsF metrics(font);
    // A margin of 4 on each side. The floor of 1 keeps the ratio below from dividing by zero on a
    // very narrow button.
    const double available = std::max(width() - 8.0, 1.0);
    const double needed = metrics.horizontalAdvance(text());
    if (needed > available) {
        // The scale is available / needed, but never below 0.8. For example, with 60 available and
        // 100 needed, 0.6 is raised to 0.8, and 11 × 0.8 = 8.8 truncates to 8. Whatever still does
        // not fit is elided.
        font.setPixelSize(std::max(1, int(font.pixelSize() * std::max(available / needed, kMinimumNameScale))));
        metrics = QFontMetricsF(font);
    }
    // The symbol, the spacing and one text line are centred together vertically.
    const double top = (height() - (kSymbolSide + kSpacing + metrics.height())) / 2;
    platform::SymbolIcons::draw(painter, symbolName(layout_),
                                QRectF(width() / 2.0 - kSymbolSide / 2, top, kSymbolSide, kSymbolSide), ink);
    painter.setFont(font);
    painter.setPen(ink);
    // The text rectangle starts at x = 4 and spans the available width, matching the margins used
    // for the shrink.
    painter.drawText(QRectF(4, top + kSymbolSide + kSpacing, available, metrics.height()), Qt::AlignCenter,
                     metrics.elidedText(text(), Qt::ElideRight, available));
}

}  // namespace kestrova
