/*
 * Draws a fixed square badge: a rounded background in the current colour at 0.16 opacity, with the
 * current symbol in full colour inside a centred 16 x 16 box. show() stores both values and asks
 * for a repaint.
 */
#include "editor/panels/status_badge.h"

#include "overlays/continuous_rounded_rect.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"

#include <QPainter>

namespace kestrova {

StatusBadge::StatusBadge(QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void StatusBadge::show(const QString& symbol, const QColor& color) {
    // Calling show() again with the same symbol and colour schedules no repaint.
    if (symbol_ == symbol && color_ == color) return;
    symbol_ = symbol;
    color_ = color;
    update();
}

void StatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRectPath(QRectF(rect()), 10), platform::withOpacity(color_, 0.16));
    // At side 36 the box runs from 36 / 2 - 8 = 10 to 26 on each axis.
    const QRectF symbol(side / 2.0 - 8, side / 2.0 - 8, 16, 16);
    platform::SymbolIcons::draw(painter, symbol_, symbol, color_);
}

}  // namespace kestrova
