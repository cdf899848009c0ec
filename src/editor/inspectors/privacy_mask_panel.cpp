/*
 * Builds the inspector panel for privacy masks: a style picker, an image control shown only for
 * the image style, a colour well and four sliders. Each control writes one field through
 * editor().edit, except the image control, whose callback hands the whole annotation to
 * model().updateAnnotation. Width and Height both write overlaySize, one dimension each. refresh
 * pushes the stored values back into every control and uses the style's integer value as the
 * segment index, so the segment order must match the enumeration's case order.
 */
#include "editor/inspectors/privacy_mask_panel.h"

#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/segmented.h"
#include "editor/inspectors/slider_row.h"
#include "editor/model/editor_view_model.h"
#include "project_widgets/dividers.h"
#include "project_widgets/privacy_mask_image_control.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

PrivacyMaskPanel::PrivacyMaskPanel(AnnotationEditor& editor, QWidget* parent)
    : AnnotationKindPanel(editor, parent), style_(new Segmented(enumTitles<PrivacyMaskStyle>())),
      image_(new PrivacyMaskImageControl(
          {}, [this](const Annotation& a) { this->editor().model().updateAnnotation(a); })),
      color_(new ColorWell(QStringLiteral("Mask Color"), false)),
      opacity_(new SliderRow(QStringLiteral("Opacity"), 0.7, 1.0, 0, 42)),
      width_(new SliderRow(QStringLiteral("Width"), 40, 700, 0, 42)),
      height_(new SliderRow(QStringLiteral("Height"), 24, 420, 0, 42)),
      radius_(new SliderRow(QStringLiteral("Radius"), 0, 32, 0, 42)) {
    style_->setAccessibleName(QStringLiteral("Style"));
    // Four symbols, one per segment, in the same order as the titles from enumTitles.
    style_->setSymbols({QStringLiteral("rectangle.inset.filled"), QStringLiteral("rectangle.fill"),
                        QStringLiteral("checkerboard.rectangle"), QStringLiteral("photo.fill")});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(captionLabel(QStringLiteral("Mask Style")));
    column->addWidget(style_);
    column->addWidget(image_);
    column->addWidget(color_);
    column->addWidget(opacity_);
    column->addWidget(horizontalDivider());
    column->addWidget(captionLabel(QStringLiteral("Size")));
    column->addWidget(width_);
    column->addWidget(height_);
    column->addWidget(radius_);

    connect(style_, &Segmented::segmentClicked, this, [this](int index) {
        // A clicked segment index maps back to its case through enumCases, the same order
        // enumTitles used for the titles.
        const PrivacyMaskStyle style = enumCases<PrivacyMaskStyle>()[size_t(index)];
        this->editor().edit([style](Annotation& a) { a.privacyMaskStyle = style; });
    });
    connect(color_, &ColorWell::colorEdited, this,
            [this](const QColor& color) { this->editor().edit([&](Annotation& a) { a.privacyMaskColor = color; }); });
    connect(opacity_->slider(), &DoubleSlider::valueEdited, this,
            [this](double opacity) { this->editor().edit([opacity](Annotation& a) { a.privacyMaskOpacity = opacity; }); });
    connect(width_->slider(), &DoubleSlider::valueEdited, this,
            [this](double width) { this->editor().edit([width](Annotation& a) { a.overlaySize.setWidth(width); }); });
    connect(height_->slider(), &DoubleSlider::valueEdited, this,
            [this](double height) { this->editor().edit([height](Annotation& a) { a.overlaySize.setHeight(height); }); });
    connect(radius_->slider(), &DoubleSlider::valueEdited, this, [this](double radius) {
        this->editor().edit([radius](Annotation& a) { a.privacyMaskCornerRadius = radius; });
    });
}

void PrivacyMaskPanel::refresh(const Annotation& a) {
    style_->setCurrentIndex(int(a.privacyMaskStyle));
    // The image control is hidden for the other styles but still receives the annotation on every
    // refresh.
    image_->setVisible(a.privacyMaskStyle == PrivacyMaskStyle::image);
    image_->setAnnotation(a);
    color_->setColor(a.privacyMaskColor);
    // percentText multiplies by 100 and rounds: an opacity of 0.854 reads "85%".
    opacity_->showValue(a.privacyMaskOpacity, percentText(a.privacyMaskOpacity));
    // Whole-number readouts cut toward zero: a width of 120.9 reads "120".
    width_->showValue(a.overlaySize.width(), wholeNumberText(a.overlaySize.width()));
    height_->showValue(a.overlaySize.height(), wholeNumberText(a.overlaySize.height()));
    radius_->showValue(a.privacyMaskCornerRadius, wholeNumberText(a.privacyMaskCornerRadius));
}

}  // namespace kestrova
