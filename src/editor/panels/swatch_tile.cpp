/*
 * A clickable swatch whose whole fill comes from a function supplied by the caller. The fill is
 * clipped to the tile's rounded shape, and a green outline is added while the tile is chosen.
 * setChosen repaints only when the value changes. The width is either fixed or stretches with the
 * column.
 */
#include "editor/panels/swatch_tile.h"

#include "overlays/continuous_rounded_rect.h"
#include "platform/style/system_colors.h"

#include <QPainter>

namespace kestrova {

SwatchTile::SwatchTile(Fill fill, int fixedWidth, int height, QWidget* parent)
    : QAbstractButton(parent), fill_(std::move(fill)), fixedWidth_(fixedWidth) {
    // Tab focus only: the tile is reached by tabbing, and a mouse click does not give it keyboard
    // focus.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(height);
    // Any width of 0 or less leaves the width free to stretch horizontally, while the height stays
    // fixed.
    if (fixedWidth > 0) setFixedWidth(fixedWidth);
    else setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SwatchTile::setChosen(bool chosen) {
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    update();
}

// A free-width tile asks for 60 wide; its Expanding policy lets the layout widen it.
QSize SwatchTile::sizeHint() const { return {fixedWidth_ > 0 ? fixedWidth_ : 60, height()}; }

void SwatchTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = continuousRoundedRectPath(QRectF(rect()), cornerRadius);
    // save/restore keeps the fill's clip, pen or transform from carrying over into the outline.
    painter.save();
    painter.setClipPath(shape);
    fill_(painter, shape);
    painter.restore();
    if (chosen_) {
        // The outline centred on the tile's edge, half of it clipped away as
        // the platform's stroke of a clipped shape would be.
        painter.setClipPath(shape);
        // The 3 pt pen is centred on the edge, so with the clip only 1.5 pt shows, inside the
        // tile.
        painter.strokePath(shape, QPen(platform::SystemColors(palette()).green(), chosenOutlineWidth));
    }
}

}  // namespace kestrova
