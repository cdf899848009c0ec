/*
 * Measures and paints the trim badge from its own fields alone. text builds the label, size
 * derives the chip from the text width and fixed paddings, and rect centres that size on a point.
 * paint fills that chip with a shadow, a tinted fill and border, the scissors symbol and the text.
 * The highlight share blends each tint from the plain label colour toward orange.
 */
#include "editor/timeline/trim_badge.h"

#include "editor/timeline/readout_time.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

constexpr double symbolSize = 14;
constexpr double spacing = 6;
constexpr double horizontalPadding = 12;
constexpr double verticalPadding = 7;
constexpr double cornerRadius = 8;

QFont textFont() { return platform::systemFont(12, QFont::DemiBold, true); }

}  // namespace

QString TrimBadge::text() const {
    // Any end other than head reads as Out.
    const QString word = end == TrimHandleSelection::head ? QStringLiteral("In") : QStringLiteral("Out");
    return word + QLatin1Char(' ') + formatReadoutTime(time, duration);
}

QSizeF TrimBadge::size() const {
    const QFontMetricsF metrics(textFont());
    // Height is the taller of the symbol and the font's line plus 7 above and below; width is 12 +
    // 14 + 6 + the text's advance + 12.
    const double contentHeight = std::max(symbolSize, metrics.height());
    return {horizontalPadding + symbolSize + spacing + metrics.horizontalAdvance(text()) + horizontalPadding,
            verticalPadding + contentHeight + verticalPadding};
}

void TrimBadge::paint(QPainter& painter, QPointF centre, const platform::SystemColors& colors) const {
    const double share = std::clamp(highlight, 0.0, 1.0);
    // Blends a faint label tint with a stronger orange tint by the share; at share 0.5 the fill
    // lies halfway between label at 5.5% and orange at 18% opacity.
    const auto look = [&](double plain, double highlighted) {
        return platform::mixed(platform::withOpacity(colors.label(), plain),
                               platform::withOpacity(colors.orange(), highlighted), share);
    };
    const QColor fill = look(0.055, 0.18);
    const QColor border = look(0.14, 0.58);
    const QColor symbol = look(0.62, 0.95);
    const QRectF chip = rect(centre);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    DropShadow shadow;
    // Shadow opacity runs from 0.07 plain to 0.1 highlighted.
    shadow.opacity = 0.07 + (0.1 - 0.07) * share;
    shadow.radius = 6;
    shadow.offset = QPointF(0, 2);
    drawRoundedRectShadow(painter, chip, cornerRadius, shadow);
    painter.fillPath(continuousRoundedRectPath(chip, cornerRadius), fill);
    // The border lies inside the chip's edge.
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(chip.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5));

    const QRectF symbolBox(chip.left() + horizontalPadding, chip.center().y() - symbolSize / 2, symbolSize, symbolSize);
    painter.save();
    // Mirroring about the symbol's own centre line flips the scissors for the tail in the same
    // box; the inner save and restore keep the flip off the text.
    if (end == TrimHandleSelection::tail) {
        painter.translate(symbolBox.center().x(), 0);
        painter.scale(-1, 1);
        painter.translate(-symbolBox.center().x(), 0);
    }
    platform::SymbolIcons::draw(painter, u"scissors", symbolBox, symbol);
    painter.restore();

    painter.setFont(textFont());
    painter.setPen(colors.label());
    // The text takes the rest of the chip after the symbol and spacing up to the right padding,
    // the width size measured for it.
    const QRectF textBox(symbolBox.right() + spacing, chip.top(), chip.right() - horizontalPadding - symbolBox.right() - spacing,
                         chip.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
    painter.restore();
}

}  // namespace kestrova
