/*
 * Implements ChoiceTile, a checkable tile that paints a picture callback above a label according
 * to a Look. It also implements ChoiceTiles, which lays the tiles out in an adaptive grid or a
 * clipped horizontal row and reports clicks as tile indices. An owner listens to tileClicked and
 * calls setCurrentIndex to mark the chosen tile. Colours are Tone and opacity pairs resolved
 * against the widget's palette at each paint, so tiles follow palette changes without being
 * rebuilt. Free helpers build symbol tiles, the option-tile look and a row of symbol tiles, and
 * scale a font whether it is sized in pixels or points.
 */
#include "editor/inspectors/choice_tiles.h"

#include "editor/inspectors/adaptive_grid.h"
#include "overlays/continuous_rounded_rect.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <cmath>

namespace kestrova {

namespace {

// Resolves a Tone against the palette at paint time. Black ignores the palette, and clear ignores
// the opacity.
QColor painted(const platform::SystemColors& colors, ChoiceTile::Paint paint) {
    switch (paint.tone) {
    case ChoiceTile::Tone::accent: return platform::withOpacity(colors.accent(), paint.opacity);
    case ChoiceTile::Tone::gray: return platform::withOpacity(colors.gray(), paint.opacity);
    case ChoiceTile::Tone::label: return platform::withOpacity(colors.label(), paint.opacity);
    case ChoiceTile::Tone::secondaryLabel: return platform::withOpacity(colors.secondaryLabel(), paint.opacity);
    case ChoiceTile::Tone::black: return QColor::fromRgbF(0, 0, 0, float(paint.opacity));
    case ChoiceTile::Tone::clear: return Qt::transparent;
    }
    return Qt::transparent;
}

}  // namespace

// A non-empty fixedSize pins the tile's size. Otherwise the tile stretches horizontally but keeps
// its hinted height.
ChoiceTile::ChoiceTile(Picture picture, const QString& label, Look look, QWidget* parent)
    : QAbstractButton(parent), picture_(std::move(picture)), look_(std::move(look)) {
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setFont(look_.labelFont);
    setCursor(Qt::PointingHandCursor);
    // TabFocus means a mouse click does not move keyboard focus onto the tile.
    setFocusPolicy(Qt::TabFocus);
    if (!look_.fixedSize.isEmpty()) {
        setFixedSize(look_.fixedSize);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

ChoiceTile* ChoiceTile::withSymbol(const QString& name, double size, const QString& label, Look look) {
    auto* tile = new ChoiceTile(
        [name, size](QPainter& painter, const QRectF& box, const QColor& ink) {
            // For example, a box at (0, 0, 88, 20) with size 18 gives the square (35, 1, 18, 18),
            // centred whatever the box's width.
            const QRectF square(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
            platform::SymbolIcons::draw(painter, name, square, ink);
        },
        label, std::move(look));
    tile->setIcon(platform::SymbolIcons::icon(name));
    return tile;
}

QSize ChoiceTile::sizeHint() const {
    if (!look_.fixedSize.isEmpty()) return look_.fixedSize;
    const QFontMetrics metrics(font());
    // Height is the picture band plus spacing (only when there is a picture) plus one label line,
    // raised to at least minimumHeight and then padded. Width is the label's advance plus 16.
    const int content = (look_.pictureHeight > 0 ? look_.pictureHeight + look_.spacing : 0) + metrics.height();
    return {metrics.horizontalAdvance(text()) + 16,
            std::max(look_.minimumHeight, content) + 2 * look_.verticalPadding};
}

QSize ChoiceTile::minimumSizeHint() const {
    // A flexible tile may shrink to 10 wide in a tight layout. Its height never drops below the
    // hint.
    return {look_.fixedSize.isEmpty() ? 10 : look_.fixedSize.width(), sizeHint().height()};
}

void ChoiceTile::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(disabledOpacity);
    const bool current = isChecked();
    const double outlineWidth = current ? look_.currentOutlineWidth : look_.outlineWidth;
    // The shape keeps its place whichever outline it wears.
    const double edge = std::max(look_.currentOutlineWidth, look_.outlineWidth) / 2;
    const QRectF inset = QRectF(rect()).adjusted(edge, edge, -edge, -edge);
    const QPainterPath shape = continuousRoundedRectPath(inset, look_.cornerRadius);
    // The current fill wins over the pressed fill, so pressing the current tile does not change
    // its fill.
    painter.fillPath(shape, painted(colors, current ? look_.currentFill : isDown() ? look_.pressedFill : look_.fill));
    const QColor outline = painted(colors, current ? look_.currentOutline : look_.outline);
    // The stroke is skipped when the outline is fully transparent or has zero width.
    if (outline.alpha() > 0 && outlineWidth > 0) {
        QPen pen(outline, outlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.strokePath(shape, pen);
    }

    // Ink is always fully opaque; only its tone changes with the current state.
    const QColor ink = painted(colors, {current ? look_.currentInk : look_.ink, 1});
    QFont labelFont = font();
    const QRectF inner = QRectF(rect()).adjusted(4, 0, -4, 0);
    int flags = Qt::AlignHCenter | Qt::AlignTop;
    QString label = text();
    int labelHeight = QFontMetrics(labelFont).height();
    if (look_.singleLineLabel) {
        const double advance = QFontMetricsF(labelFont).horizontalAdvance(label);
        // Advance 110 in an 88-unit inner width gives a factor of 0.8, above a 0.72 minimum, so
        // the scaled label just fits. Text that needs more shrinking than the minimum is elided
        // afterwards. The advance > 0 test keeps the division defined.
        if (advance > inner.width() && advance > 0) {
            labelFont = scaledFont(labelFont, std::max(look_.minimumLabelScale, inner.width() / advance));
        }
        label = QFontMetricsF(labelFont).elidedText(label, Qt::ElideRight, inner.width());
        labelHeight = QFontMetrics(labelFont).height();
    } else {
        flags |= Qt::TextWordWrap;
        // A wrapped label is measured within the inner width, so its height grows with the number
        // of lines.
        labelHeight = QFontMetrics(labelFont).boundingRect(inner.toRect(), flags, label).height();
    }
    const int picture = look_.pictureHeight > 0 ? look_.pictureHeight + look_.spacing : 0;
    // The picture band and label are centred vertically as one block. For example, a 54-unit tile
    // with a 26-unit band and a 14-unit label gives top = 7.
    const double top = (height() - picture - labelHeight) / 2.0;
    if (look_.pictureHeight > 0 && picture_) {
        // Saving and restoring keeps any pen, font or transform the picture callback sets from
        // reaching the label drawing.
        painter.save();
        picture_(painter, QRectF(inner.left(), top, inner.width(), look_.pictureHeight), ink);
        painter.restore();
    }
    painter.setFont(labelFont);
    painter.setPen(ink);
    painter.drawText(QRectF(inner.left(), top + picture, inner.width(), labelHeight), flags, label);
}

// The current tile gets a 16 % accent fill and an accent outline. Other tiles get a label-toned
// fill and outline at the given opacities, and look the same when pressed as when idle.
ChoiceTile::Look optionTileLook(double fill, double currentOutline, double currentOutlineWidth, double outline) {
    ChoiceTile::Look look;
    look.singleLineLabel = true;
    look.cornerRadius = 10;
    look.currentFill = {ChoiceTile::Tone::accent, 0.16};
    look.fill = {ChoiceTile::Tone::label, fill};
    look.pressedFill = look.fill;
    look.currentOutline = {ChoiceTile::Tone::accent, currentOutline};
    look.currentOutlineWidth = currentOutlineWidth;
    look.outline = {ChoiceTile::Tone::label, outline};
    look.ink = ChoiceTile::Tone::label;
    return look;
}

ChoiceTiles::ChoiceTiles(Arrangement arrangement, std::vector<ChoiceTile*> tiles, QWidget* parent)
    : QWidget(parent), tiles_(std::move(tiles)) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (arrangement == Arrangement::grid) {
        auto* grid = new AdaptiveGrid(minimumGridColumnWidth, 0, spacing);
        for (ChoiceTile* tile : tiles_) grid->addWidget(tile);
        outer->addLayout(grid);
    } else {
        // In row mode the tiles sit in a strip inside a scroll area with both bars hidden, so a
        // row wider than the panel is clipped instead of widening it. The trailing stretch keeps
        // the tiles left-aligned.
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(spacing);
        for (ChoiceTile* tile : tiles_) row->addWidget(tile, 0, Qt::AlignVCenter);
        row->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->setWidget(strip);
        // The height is measured after the tiles are added, so it includes the strip's 2-unit top
        // and bottom margins.
        scroll->setFixedHeight(strip->sizeHint().height());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Both backgrounds are left unfilled so the panel behind shows through the row.
        scroll->viewport()->setAutoFillBackground(false);
        strip->setAutoFillBackground(false);
        outer->addWidget(scroll);
    }
    for (int index = 0; index < count(); ++index) {
        // Each connection captures its own index by value, so tileClicked reports the tile's
        // position in tiles_.
        connect(tiles_[size_t(index)], &QAbstractButton::clicked, this, [this, index] { emit tileClicked(index); });
    }
}

// Checks the tile at `index` and unchecks every other. An index outside 0 to count() - 1 leaves
// none checked. Emits nothing.
void ChoiceTiles::setCurrentIndex(int index) {
    current_ = index;
    for (int i = 0; i < count(); ++i) tiles_[size_t(i)]->setChecked(i == index);
}

QFont scaledFont(QFont font, double factor) {
    // A pixel-sized font is rounded and kept at 1 px or more, so 13 px at 11/12 becomes 12 px. A
    // point-sized font scales exactly.
    if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    } else {
        font.setPointSizeF(font.pointSizeF() * factor);
    }
    return font;
}

// Builds a clipped row of symbol tiles at `tileSize`, each with an 18-unit symbol in a 20-unit
// band and a caption at 11/12 size, in the order of `choices`.
ChoiceTiles* symbolStyleRow(const std::vector<SymbolChoice>& choices, QSize tileSize) {
    ChoiceTile::Look look;
    look.fixedSize = tileSize;
    look.pictureHeight = 20;
    look.labelFont = scaledFont(platform::textStyleFont(platform::TextStyle::caption), 11.0 / 12);
    std::vector<ChoiceTile*> tiles;
    for (const SymbolChoice& choice : choices) {
        tiles.push_back(ChoiceTile::withSymbol(choice.symbol, 18, choice.label, look));
    }
    return new ChoiceTiles(ChoiceTiles::Arrangement::row, std::move(tiles));
}

}  // namespace kestrova
