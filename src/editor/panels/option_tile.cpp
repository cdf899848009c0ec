/*
 * Paints a tile with a glyph, drawn by a caller-supplied function, above a name, styled by a Look
 * value. sizeHint stacks the glyph height, the spacing and one line of text, raises that to
 * minimumHeight and adds padding. paintEvent fills and outlines the rounded shape, shrinks the
 * name's font if it is too wide, centres the glyph and the name vertically as one column, and then
 * calls the glyph function.
 */
#include "editor/panels/option_tile.h"

#include "overlays/continuous_rounded_rect.h"
#include "platform/style/system_colors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Opacity of a disabled tile.
constexpr double kDisabledOpacity = 0.45;

}  // namespace

OptionTile::OptionTile(Glyph glyph, const QString& name, Look look, QWidget* parent)
    : QAbstractButton(parent), glyph_(std::move(glyph)), look_(std::move(look)) {
    setText(name);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OptionTile::setChosen(bool chosen) {
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    update();
}

QSize OptionTile::sizeHint() const {
    const QFontMetricsF metrics(look_.nameFont);
    const double content = look_.glyphHeight + look_.spacing + metrics.height();
    // Example: a 34-high glyph, spacing 6 and a 16-high line give 56; with minimumHeight 0 and
    // padding 8 above and below, the hint is 72.
    const int height = int(std::ceil(std::max(content, double(look_.minimumHeight)) + 2 * look_.verticalPadding));
    // The name's width plus 16; paint insets the name by 4 on each side, so the hinted width
    // leaves 8 to spare.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 16, height};
}

QSize OptionTile::minimumSizeHint() const { return {10, sizeHint().height()}; }

void OptionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so the fill, outline, glyph and name all fade together while the
    // chosen colours still apply.
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    const platform::SystemColors colors(palette());
    // The 0.75 inset keeps an outline up to 1.5 wide inside the widget.
    const QRectF tile = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QPainterPath shape = continuousRoundedRectPath(tile, cornerRadius);
    painter.fillPath(shape, chosen_ ? platform::withOpacity(colors.accent(), look_.chosenFill)
                                    : platform::withOpacity(colors.label(), look_.fill));
    painter.strokePath(shape, QPen(chosen_ ? platform::withOpacity(colors.accent(), look_.chosenOutline)
                                           : platform::withOpacity(colors.label(), look_.outline),
                                   chosen_ ? look_.chosenOutlineWidth : 1.0));

    // The glyph and the name, centred as one column in the height the tile
    // keeps for them.
    QFont font = look_.nameFont;
    QFontMetricsF metrics(font);
    // The content box is inset by 4 on each side, and its width is clamped to at least 1.
    const double available = std::max(width() - 8.0, 1.0);
    const double needed = metrics.horizontalAdvance(text());
    // Example: 80 available, a name needing 100 and a minimum scale of 0.7 give a scale of 0.8;
    // with a minimum of 0.9 the name is shrunk to 0.9 and the rest is elided. The default minimum
    // of 1 skips shrinking and only elides.
    if (needed > available && look_.minimumNameScale < 1) {
        const double scale = std::max(available / needed, look_.minimumNameScale);
        // A font sized in pixels scales its pixel size, never below 1; a font sized in points
        // scales its point size.
        if (font.pixelSize() > 0) font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
        else font.setPointSizeF(font.pointSizeF() * scale);
        // The metrics are rebuilt so that the height, the centring and the elision all use the
        // shrunken font.
        metrics = QFontMetricsF(font);
    }
    const double content = look_.glyphHeight + look_.spacing + metrics.height();
    const double top = (height() - content) / 2;
    // The glyph function may change the pen, brush or font; save and restore keep those changes
    // from reaching the name.
    painter.save();
    glyph_(painter, QRectF(4, top, width() - 8.0, look_.glyphHeight));
    painter.restore();
    painter.setFont(font);
    painter.setPen(colors.label());
    const QRectF nameBox(4, top + look_.glyphHeight + look_.spacing, available, metrics.height());
    painter.drawText(nameBox, Qt::AlignCenter, metrics.elidedText(text(), Qt::ElideRight, available));
}

}  // namespace kestrova
