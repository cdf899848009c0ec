/*
 * Builds the text-annotation panel as one column: a block of branding rows (style picker and
 * caption), the text field, the font size slider with its read-out, and the two colour wells. Each
 * control's edit signal runs editor().edit with a lambda that writes only that control's field.
 * refresh copies the annotation into every control and shows the branding block only for the
 * branding text style. Hidden branding controls are still refreshed, so they are current when the
 * style becomes branding.
 */
#include "editor/inspectors/text_panel.h"

#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/segmented.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrova {

TextPanel::TextPanel(AnnotationEditor& editor, QWidget* parent)
    : AnnotationKindPanel(editor, parent), brandingRows_(new QWidget),
      brandingStyle_(new Segmented(enumTitles<BrandingWatermarkStyle>())),
      caption_(new QLineEdit), textLabel_(captionLabel({})), text_(new QLineEdit),
      fontSize_(new DoubleSlider(12, 72)), fontSizeReadout_(new QLabel),
      textColor_(new ColorWell(QStringLiteral("Text Color"), true)),
      background_(new ColorWell(QStringLiteral("Background"), true)) {
    brandingStyle_->setAccessibleName(QStringLiteral("Style"));
    caption_->setPlaceholderText(QStringLiteral("Caption"));
    caption_->setAccessibleName(QStringLiteral("Caption"));
    text_->setAccessibleName(QStringLiteral("Text"));
    auto* branding = new QVBoxLayout(brandingRows_);
    branding->setContentsMargins(0, 0, 0, 0);
    branding->setSpacing(8);
    branding->addWidget(captionLabel(QStringLiteral("Style")));
    branding->addWidget(brandingStyle_);
    branding->addWidget(captionLabel(QStringLiteral("Caption")));
    branding->addWidget(caption_);

    // The read-out is built by hand with the same 40 px centred box a SliderRow uses.
    fontSizeReadout_->setFixedWidth(40);
    fontSizeReadout_->setAlignment(Qt::AlignCenter);
    fontSize_->setAccessibleName(QStringLiteral("Font Size"));
    auto* fontSize = new QHBoxLayout;
    fontSize->addWidget(new QLabel(QStringLiteral("Font Size")));
    fontSize->addWidget(fontSize_, 1);
    fontSize->addWidget(fontSizeReadout_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(brandingRows_);
    column->addWidget(textLabel_);
    column->addWidget(text_);
    column->addLayout(fontSize);
    column->addWidget(textColor_);
    column->addWidget(background_);

    connect(brandingStyle_, &Segmented::segmentClicked, this, [this](int index) {
        // The clicked index picks from enumCases and is not range-checked. The segments built from
        // enumTitles must therefore list the cases in the same order and count.
        const BrandingWatermarkStyle style = enumCases<BrandingWatermarkStyle>()[size_t(index)];
        this->editor().edit([style](Annotation& a) { a.brandingStyle = style; });
    });
    // textEdited is emitted only for user typing, not for text set programmatically, so refresh
    // filling the field does not write back into the annotation.
    connect(caption_, &QLineEdit::textEdited, this,
            [this](const QString& caption) { this->editor().edit([&](Annotation& a) { a.brandingCaption = caption; }); });
    connect(text_, &QLineEdit::textEdited, this,
            [this](const QString& text) { this->editor().edit([&](Annotation& a) { a.text = text; }); });
    connect(fontSize_, &DoubleSlider::valueEdited, this,
            [this](double size) { this->editor().edit([size](Annotation& a) { a.fontSize = size; }); });
    connect(textColor_, &ColorWell::colorEdited, this,
            [this](const QColor& color) { this->editor().edit([&](Annotation& a) { a.textColor = color; }); });
    connect(background_, &ColorWell::colorEdited, this,
            [this](const QColor& color) { this->editor().edit([&](Annotation& a) { a.backgroundColor = color; }); });
}

void TextPanel::refresh(const Annotation& a) {
    const bool branding = a.textStyle == TextAnnotationStyle::branding;
    brandingRows_->setVisible(branding);
    // The segment index is the enum's integer value, which assumes enumCases lists the cases in
    // declaration order.
    brandingStyle_->setCurrentIndex(int(a.brandingStyle));
    showFieldText(caption_, a.brandingCaption);
    // The same field holds the brand name or the plain content, so only its label and placeholder
    // change with the style.
    textLabel_->setText(branding ? QStringLiteral("Brand Name") : QStringLiteral("Content"));
    text_->setPlaceholderText(branding ? QStringLiteral("Brand name") : QStringLiteral("Text"));
    showFieldText(text_, a.text);
    fontSize_->setDoubleValue(a.fontSize);
    // The slider keeps the raw size, while the read-out is rounded by wholeNumberText and gets the
    // "pt" suffix.
    fontSizeReadout_->setText(wholeNumberText(a.fontSize) + QStringLiteral("pt"));
    textColor_->setColor(a.textColor);
    background_->setColor(a.backgroundColor);
}

}  // namespace kestrova
