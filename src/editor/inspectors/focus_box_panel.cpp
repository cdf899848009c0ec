/*
 * Edits a focus-box annotation: the constructor stacks the shape tiles, line colour and width, box
 * size and draw duration. It connects each control's edit signal to editor().edit with a lambda
 * that writes exactly one Annotation field. refresh pushes the annotation's stored values back
 * into every control, formatting each readout.
 */
#include "editor/inspectors/focus_box_panel.h"

#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/choice_tiles.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/slider_row.h"
#include "project_widgets/dividers.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrova {

FocusBoxPanel::FocusBoxPanel(AnnotationEditor& editor, QWidget* parent)
    : AnnotationKindPanel(editor, parent),
      styles_(symbolStyleRow({{QStringLiteral("rectangle"), QStringLiteral("Rectangle")},
                              {QStringLiteral("rectangle.roundedbottom"), QStringLiteral("Rounded")}},
                             {60, 50})),
      lineColor_(new ColorWell(QStringLiteral("Line Color"), true)),
      lineWidth_(new SliderRow(QStringLiteral("Line Width"), 1, 10, 0, 35)),
      width_(new SliderRow(QStringLiteral("Width"), 50, 400, 0, 35)),
      height_(new SliderRow(QStringLiteral("Height"), 30, 300, 0, 35)),
      duration_(new SliderRow(QStringLiteral("Duration"), 0.1, 2.0, 0.1, 35)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(captionLabel(QStringLiteral("Shape Style")));
    column->addWidget(styles_);
    column->addWidget(horizontalDivider());
    column->addWidget(lineColor_);
    column->addWidget(lineWidth_);
    column->addWidget(horizontalDivider());
    column->addWidget(captionLabel(QStringLiteral("Size")));
    column->addWidget(width_);
    column->addWidget(height_);
    column->addWidget(horizontalDivider());
    column->addWidget(captionLabel(QStringLiteral("Animation")));
    column->addWidget(duration_);

    connect(styles_, &ChoiceTiles::tileClicked, this, [this](int index) {
        // A tile's index picks the DrawBoxStyle at that position in enumCases, so the tiles must
        // be listed in the enum's case order; for example, index 1 is the second case.
        const DrawBoxStyle style = enumCases<DrawBoxStyle>()[size_t(index)];
        this->editor().edit([style](Annotation& a) { a.drawBoxStyle = style; });
    });
    connect(lineColor_, &ColorWell::colorEdited, this,
            [this](const QColor& color) { this->editor().edit([&](Annotation& a) { a.drawBoxColor = color; }); });
    connect(lineWidth_->slider(), &DoubleSlider::valueEdited, this,
            [this](double width) { this->editor().edit([width](Annotation& a) { a.drawBoxWidth = width; }); });
    // The width slider rewrites only the width of drawBoxSize, and the height slider below
    // rewrites only the height.
    connect(width_->slider(), &DoubleSlider::valueEdited, this,
            [this](double width) { this->editor().edit([width](Annotation& a) { a.drawBoxSize.setWidth(width); }); });
    connect(height_->slider(), &DoubleSlider::valueEdited, this,
            [this](double height) { this->editor().edit([height](Annotation& a) { a.drawBoxSize.setHeight(height); }); });
    connect(duration_->slider(), &DoubleSlider::valueEdited, this, [this](double seconds) {
        this->editor().edit([seconds](Annotation& a) { a.drawAnimationDuration = seconds; });
    });
}

void FocusBoxPanel::refresh(const Annotation& a) {
    // Casts the style to int as the tile index, the reverse of the mapping in the tile handler, so
    // the enum's values must match their positions in enumCases.
    styles_->setCurrentIndex(int(a.drawBoxStyle));
    lineColor_->setColor(a.drawBoxColor);
    // Whole points with a unit; for example, a width of 3 reads "3pt".
    lineWidth_->showValue(a.drawBoxWidth, wholeNumberText(a.drawBoxWidth) + QStringLiteral("pt"));
    width_->showValue(a.drawBoxSize.width(), wholeNumberText(a.drawBoxSize.width()));
    height_->showValue(a.drawBoxSize.height(), wholeNumberText(a.drawBoxSize.height()));
    // One decimal place with a seconds suffix; for example, 0.5 reads "0.5s".
    duration_->showValue(a.drawAnimationDuration, formattedValue("%.1fs", a.drawAnimationDuration));
}

}  // namespace kestrova
