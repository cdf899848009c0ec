/*
 * Builds the arrow annotation's panel: style tiles, a badge field, a colour well and a line-width
 * slider stacked in one column. Each user edit becomes a single AnnotationEditor::edit call that
 * changes one field, or for the style possibly also the text. refresh pushes the annotation's
 * current values back into the controls without calling edit. The style tiles follow the order of
 * enumCases<ArrowAnnotationStyle>(), and both the click handler and refresh depend on that order.
 */
#include "editor/inspectors/arrow_panel.h"

#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/choice_tiles.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/slider_row.h"
#include "platform/style/text_styles.h"
#include "project_widgets/dividers.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The text a new annotation starts with; a track callout shows a number instead.
const QString kNewAnnotationText = QStringLiteral("Double click to edit");

// The symbol of each style's tile.
QString arrowStyleSymbol(ArrowAnnotationStyle style) {
    switch (style) {
    case ArrowAnnotationStyle::guide: return QStringLiteral("arrow.up.right");
    case ArrowAnnotationStyle::click: return QStringLiteral("scope");
    case ArrowAnnotationStyle::trackCallout: return QStringLiteral("number.circle");
    }
    return {};
}

// Tiles are fixed at 96 by 54. The one-line caption is drawn at 11/12 of the caption style and may
// shrink to 72 % of that before being elided, so longer style names still fit on one line.
ChoiceTiles* arrowStyleTiles() {
    ChoiceTile::Look look;
    look.fixedSize = {96, 54};
    look.pictureHeight = 20;
    look.labelFont = scaledFont(platform::textStyleFont(platform::TextStyle::caption), 11.0 / 12);
    look.singleLineLabel = true;
    look.minimumLabelScale = 0.72;
    std::vector<ChoiceTile*> tiles;
    for (const ArrowAnnotationStyle style : enumCases<ArrowAnnotationStyle>()) {
        // Each symbol is drawn 18 units square, centred in the 20-unit picture band.
        tiles.push_back(ChoiceTile::withSymbol(arrowStyleSymbol(style), 18, enumText(style), look));
    }
    return new ChoiceTiles(ChoiceTiles::Arrangement::row, std::move(tiles));
}

}  // namespace

ArrowPanel::ArrowPanel(AnnotationEditor& editor, QWidget* parent)
    : AnnotationKindPanel(editor, parent), styles_(arrowStyleTiles()), badge_(new QLineEdit),
      color_(new ColorWell(QStringLiteral("Arrow Color"), true)),
      lineWidth_(new SliderRow(QStringLiteral("Line Width"), 1, 10, 0, 35)) {
    badge_->setPlaceholderText(QStringLiteral("Badge"));
    badge_->setAccessibleName(QStringLiteral("Badge"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(captionLabel(QStringLiteral("Style")));
    column->addWidget(styles_);
    column->addWidget(badge_);
    column->addWidget(horizontalDivider());
    column->addWidget(color_);
    column->addWidget(lineWidth_);
    column->addWidget(captionLabel(QStringLiteral("Drag arrow endpoints in preview")));

    connect(styles_, &ChoiceTiles::tileClicked, this, [this](int index) {
        // The tiles were built from this same enumCases list, so the clicked index maps straight
        // back to its style.
        const ArrowAnnotationStyle style = enumCases<ArrowAnnotationStyle>()[size_t(index)];
        this->editor().edit([style](Annotation& a) {
            a.arrowStyle = style;
            // Only text still equal to the new-annotation default becomes "1"; anything the user
            // typed is kept. Because both fields change inside one edit, they form a single step.
            if (style == ArrowAnnotationStyle::trackCallout && a.text == kNewAnnotationText) a.text = QStringLiteral("1");
        });
    });
    connect(badge_, &QLineEdit::textEdited, this,
            [this](const QString& text) { this->editor().edit([&](Annotation& a) { a.text = text; }); });
    connect(color_, &ColorWell::colorEdited, this,
            [this](const QColor& color) { this->editor().edit([&](Annotation& a) { a.arrowColor = color; }); });
    connect(lineWidth_->slider(), &DoubleSlider::valueEdited, this,
            [this](double width) { this->editor().edit([width](Annotation& a) { a.arrowWidth = width; }); });
}

void ArrowPanel::refresh(const Annotation& a) {
    // Selecting by int(a.arrowStyle) picks the right tile only while the enum's values run 0, 1, 2
    // in the order enumCases lists them.
    styles_->setCurrentIndex(int(a.arrowStyle));
    // The badge is visible only for Track Callout. Its text is refreshed even while hidden, so it
    // is current the moment that style is chosen.
    badge_->setVisible(a.arrowStyle == ArrowAnnotationStyle::trackCallout);
    showFieldText(badge_, a.text);
    color_->setColor(a.arrowColor);
    // The slider receives the exact stored width; only the readout label is rounded, through
    // wholeNumberText.
    lineWidth_->showValue(a.arrowWidth, wholeNumberText(a.arrowWidth) + QStringLiteral("pt"));
}

}  // namespace kestrova
