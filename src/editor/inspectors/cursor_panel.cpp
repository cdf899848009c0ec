/*
 * Builds the cursor settings panel as a column: a grid of tiles per cursor style, a grid per click
 * effect, a size slider and a colour well. User edits go to the model through panel_edit or a
 * direct setter, and refresh sets every control quietly from the model. Tile indices map to enum
 * cases in enumCases order, and refresh maps back through the enum's integer value, so the two
 * orders must agree. A recording of an iOS device hides the style grid and retitles the effect
 * grid.
 */
#include "editor/inspectors/cursor_panel.h"

#include "editor/inspectors/choice_tiles.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/panel_edit.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/model/editor_view_model.h"
#include "overlays/cursor_style_preview_glyph.h"
#include "records/cursor_size.h"
#include "platform/style/text_styles.h"

#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Makes a heading in the subheadline style and the secondary text colour; it is used for every
// section title here.
QLabel* subheadline(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(platform::textStyleFont(platform::TextStyle::subheadline));
    useSecondaryColor(label);
    return label;
}

// Medium weight at the given point size; the font family stays the default.
QFont tileFont(double pointSize) {
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Medium);
    return font;
}

// Style tiles are at least 54 high, with a 22-point picture and 9-point labels that wrap.
ChoiceTiles* cursorStyleTiles() {
    ChoiceTile::Look look;
    look.minimumHeight = 54;
    look.verticalPadding = 8;
    look.pictureHeight = 22;
    look.labelFont = tileFont(9);
    std::vector<ChoiceTile*> tiles;
    for (const CursorStyle style : enumCases<CursorStyle>()) {
        // Drawn into a picture of its own first: the presentation cursors
        // compose layers in device pixels of the painter's device.
        const ChoiceTile::Picture glyph = [style](QPainter& painter, const QRectF& box, const QColor& ink) {
            // The scale is read from the device being painted, so the offscreen image matches its
            // pixel density: a 40×22 box at ratio 2 becomes an 80×44 image.
            const double scale = painter.device()->devicePixelRatioF();
            QImage picture((box.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(scale);
            picture.fill(Qt::transparent);
            QPainter glyphPainter(&picture);
            glyphPainter.setRenderHint(QPainter::Antialiasing);
            // The glyph, 18 high, is centred in the image's own coordinates; the whole image is
            // then placed at the box's top-left.
            CursorStylePreviewGlyph{style, 18}.paint(glyphPainter, QPointF(box.width() / 2, box.height() / 2), ink);
            glyphPainter.end();
            painter.drawImage(box.topLeft(), picture);
        };
        tiles.push_back(new ChoiceTile(glyph, cursorStyleDisplayName(style), look));
    }
    return new ChoiceTiles(ChoiceTiles::Arrangement::grid, std::move(tiles));
}

ChoiceTiles* clickEffectTiles() {
    ChoiceTile::Look look;
    look.verticalPadding = 8;
    look.labelFont = tileFont(10);
    look.singleLineLabel = true;
    std::vector<ChoiceTile*> tiles;
    for (const ClickEffect effect : enumCases<ClickEffect>()) tiles.push_back(new ChoiceTile({}, enumText(effect), look));
    return new ChoiceTiles(ChoiceTiles::Arrangement::grid, std::move(tiles));
}

}  // namespace

// The effect title starts empty until refresh sets it to "Click Effect" or "Tap Effect". The size
// slider has no step, so it is continuous over the cursor size range.
CursorPanel::CursorPanel(EditorViewModel& model, QWidget* parent)
    : EditorPanel(model, parent), styleTitle_(subheadline(QStringLiteral("Cursor Style"))),
      styles_(cursorStyleTiles()),
      effectTitle_(subheadline({})), effects_(clickEffectTiles()), size_(new DoubleSlider(kSmallestCursorSize, kLargestCursorSize)),
      color_(new ColorWell(QStringLiteral("Color"), true)) {
    size_->setAccessibleName(QStringLiteral("Size"));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(8);
    sizeRow->addWidget(subheadline(QStringLiteral("Size")));
    sizeRow->addWidget(size_, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(styleTitle_);
    column->addWidget(styles_);
    column->addWidget(effectTitle_);
    column->addWidget(effects_);
    column->addLayout(sizeRow);
    column->addWidget(color_);
    column->addStretch(1);

    connect(styles_, &ChoiceTiles::tileClicked, this, [this](int index) {
        // The index is used as given; it is valid only while the grid holds one tile per style,
        // built in the same enumCases order.
        const CursorStyle style = enumCases<CursorStyle>()[size_t(index)];
        // choose records each style pick as its own step, whereas adjust below merges repeated
        // moves under its key.
        panel_edit::choose(this->model(), QStringLiteral("Cursor Style"), [&] { this->model().setCursorStyle(style); });
    });
    connect(effects_, &ChoiceTiles::tileClicked, this,
            [this](int index) { this->model().setClickEffect(enumCases<ClickEffect>()[size_t(index)]); });
    connect(size_, &DoubleSlider::valueEdited, this, [this](double size) {
        panel_edit::adjust(this->model(), QStringLiteral("Mouse Size"), QStringLiteral("mouseSize"),
                           [&] { this->model().setMouseSize(size); });
    });
    connect(color_, &ColorWell::colorEdited, this, [this](const QColor& color) {
        panel_edit::adjust(this->model(), QStringLiteral("Ring Color"), QStringLiteral("ringColor"), [&] {
            // The flag is set inside the same edit as the colour.
            this->model().didCustomizeClickColor = true;
            this->model().setRingColor(color);
        });
    });
}

void CursorPanel::refresh() {
    const EditorViewModel& m = model();
    const bool ios = m.isIOSDeviceRecording();
    // For an iOS recording the style tiles and their title are hidden, but the current style index
    // is still set.
    styleTitle_->setVisible(!ios);
    styles_->setVisible(!ios);
    // int(cursorStyle()) must equal the position that enumCases gave this style when the tiles
    // were built.
    styles_->setCurrentIndex(int(m.cursorStyle()));
    effectTitle_->setText(ios ? QStringLiteral("Tap Effect") : QStringLiteral("Click Effect"));
    effects_->setCurrentIndex(int(m.clickEffect()));
    size_->setDoubleValue(m.mouseSize());
    // The colour well shows only while an effect other than none is chosen.
    color_->setVisible(m.clickEffect() != ClickEffect::none);
    color_->setColor(m.ringColor());
}

}  // namespace kestrova
