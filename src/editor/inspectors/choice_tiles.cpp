#include "editor/inspectors/choice_tiles.h"

#include "editor/inspectors/adaptive_grid.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <cmath>

namespace kestrova {

ChoiceTile::ChoiceTile(Picture picture, const QString& label, Look look, QWidget* parent)
    : QAbstractButton(parent), picture_(std::move(picture)), look_(std::move(look)) {
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setFont(look_.labelFont);
    setCursor(Qt::PointingHandCursor);
    if (!look_.fixedSize.isEmpty()) {
        setFixedSize(look_.fixedSize);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

ChoiceTile::Picture ChoiceTile::symbol(const QString& name, double size) {
    return [name, size](QPainter& painter, const QRectF& box, const QColor& ink) {
        const QRectF square(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
        platform::SymbolIcons::draw(painter, name, square, ink);
    };
}

QSize ChoiceTile::sizeHint() const {
    if (!look_.fixedSize.isEmpty()) return look_.fixedSize;
    const QFontMetrics metrics(font());
    const int content = (look_.pictureHeight > 0 ? look_.pictureHeight + spacing : 0) + metrics.height();
    return {metrics.horizontalAdvance(text()) + 16, std::max(look_.minimumHeight, content + 2 * look_.verticalPadding)};
}

QSize ChoiceTile::minimumSizeHint() const { return {look_.fixedSize.isEmpty() ? 0 : look_.fixedSize.width(), sizeHint().height()}; }

void ChoiceTile::paintEvent(QPaintEvent*) {
    const platform::SystemColors colors(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    const bool current = isChecked();
    painter.fillPath(shape, current ? platform::withOpacity(colors.accent(), 0.2)
                                    : platform::withOpacity(colors.gray(), isDown() ? 0.2 : 0.1));
    if (current) painter.strokePath(shape, QPen(colors.accent(), 2));

    const QColor ink = current ? colors.label() : colors.secondaryLabel();
    QFont labelFont = font();
    const QRectF inner = QRectF(rect()).adjusted(4, 0, -4, 0);
    int flags = Qt::AlignHCenter | Qt::AlignTop;
    int labelHeight = QFontMetrics(labelFont).height();
    if (look_.singleLineLabel) {
        const double advance = QFontMetricsF(labelFont).horizontalAdvance(text());
        if (advance > inner.width() && advance > 0) {
            const double scale = std::max(look_.minimumLabelScale, inner.width() / advance);
            labelFont = scaledFont(labelFont, scale);
        }
        labelHeight = QFontMetrics(labelFont).height();
    } else {
        flags |= Qt::TextWordWrap;
        labelHeight = QFontMetrics(labelFont).boundingRect(inner.toRect(), flags, text()).height();
    }
    const int picture = look_.pictureHeight > 0 ? look_.pictureHeight + spacing : 0;
    const double top = (height() - picture - labelHeight) / 2.0;
    if (look_.pictureHeight > 0 && picture_) {
        painter.save();
        picture_(painter, QRectF(inner.left(), top, inner.width(), look_.pictureHeight), ink);
        painter.restore();
    }
    painter.setFont(labelFont);
    painter.setPen(ink);
    painter.drawText(QRectF(inner.left(), top + picture, inner.width(), labelHeight), flags, text());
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
        scroll->setFixedHeight(strip->sizeHint().height());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        scroll->viewport()->setAutoFillBackground(false);
        strip->setAutoFillBackground(false);
        outer->addWidget(scroll);
    }
    for (int index = 0; index < count(); ++index) {
        connect(tiles_[size_t(index)], &QAbstractButton::clicked, this, [this, index] { emit tileClicked(index); });
    }
}

void ChoiceTiles::setCurrentIndex(int index) {
    current_ = index;
    for (int i = 0; i < count(); ++i) tiles_[size_t(i)]->setChecked(i == index);
}

QFont scaledFont(QFont font, double factor) {
    if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    } else {
        font.setPointSizeF(font.pointSizeF() * factor);
    }
    return font;
}

ChoiceTiles* symbolStyleRow(const std::vector<SymbolChoice>& choices, QSize tileSize) {
    ChoiceTile::Look look;
    look.fixedSize = tileSize;
    look.pictureHeight = 20;
    look.labelFont = scaledFont(platform::textStyleFont(platform::TextStyle::caption), 11.0 / 12);
    std::vector<ChoiceTile*> tiles;
    for (const SymbolChoice& choice : choices) {
        tiles.push_back(new ChoiceTile(ChoiceTile::symbol(choice.symbol, 18), choice.label, look));
    }
    return new ChoiceTiles(ChoiceTiles::Arrangement::row, std::move(tiles));
}

}  // namespace kestrova
