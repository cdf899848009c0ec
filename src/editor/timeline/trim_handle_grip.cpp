/*
 * Lays out and paints a trim handle's grip in a column: two small rounded bars with the scissors
 * symbol between them, all centred horizontally and spaced evenly down the column, the symbol
 * mirrored for the tail handle.
 */
#include "editor/timeline/trim_handle_grip.h"

#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova {

TrimHandleGrip::Parts TrimHandleGrip::layout(const QRectF& column) {
    // Four flexible spaces of equal length around the three parts.
    const double space = std::max(column.height() - 2 * barSize.height() - symbolSize, 0.0) / 4;
    const double x = column.center().x();
    Parts parts;
    double y = column.top() + space;
    parts.topBar = QRectF(x - barSize.width() / 2, y, barSize.width(), barSize.height());
    y += barSize.height() + space;
    parts.symbol = QRectF(x - symbolSize / 2, y, symbolSize, symbolSize);
    y += symbolSize + space;
    parts.bottomBar = QRectF(x - barSize.width() / 2, y, barSize.width(), barSize.height());
    return parts;
}

void TrimHandleGrip::paint(QPainter& painter, const QRectF& column, const platform::SystemColors& colors) const {
    const Parts parts = layout(column);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor bar = platform::withOpacity(colors.label(), 0.24);
    for (const QRectF& rect : {parts.topBar, parts.bottomBar}) {
        QPainterPath rounded;
        rounded.addRoundedRect(rect, 1, 1);
        painter.fillPath(rounded, bar);
    }
    // The flip stays on the painter until restore, after the bars are drawn, so only the symbol is
    // mirrored.
    if (end == TrimHandleSelection::tail) {
        painter.translate(parts.symbol.center().x(), 0);
        painter.scale(-1, 1);
        painter.translate(-parts.symbol.center().x(), 0);
    }
    platform::SymbolIcons::draw(painter, u"scissors", parts.symbol, symbolColor);
    painter.restore();
}

}  // namespace kestrova
