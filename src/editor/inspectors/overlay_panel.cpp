/*
 * Builds the inspector panel for overlay shapes and keeps it in step with the edited annotation in
 * both directions. Each control's signal becomes one editor().edit call that writes one or two
 * annotation fields, and refresh copies the annotation's values back into the controls. The tile
 * order and the enumeration's case order must agree, since clicks map an index through enumCases
 * and refresh uses the style's integer value as the index. The image chooser is held in chooser_
 * and can be swapped through setImageFileChooser.
 */
#include "editor/inspectors/overlay_panel.h"

#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/choice_tiles.h"
#include "editor/inspectors/color_well.h"
#include "editor/inspectors/double_slider.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/inspectors/readouts.h"
#include "editor/inspectors/slider_row.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "project_widgets/dividers.h"

#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Five tiles in the order Rectangle, Rounded, Circle, Oval, Spotlight, each given as a symbol name
// and a title.
ChoiceTiles* overlayShapeTiles() {
    return symbolStyleRow({{QStringLiteral("rectangle"), QStringLiteral("Rectangle")},
                           {QStringLiteral("rectangle.roundedbottom"), QStringLiteral("Rounded")},
                           {QStringLiteral("circle"), QStringLiteral("Circle")},
                           {QStringLiteral("oval"), QStringLiteral("Oval")},
                           {QStringLiteral("circle.dashed"), QStringLiteral("Spotlight")}},
                          {60, 50});
}

}  // namespace

OverlayPanel::OverlayPanel(AnnotationEditor& editor, QWidget* parent)
    : AnnotationKindPanel(editor, parent), shapes_(overlayShapeTiles()),
      borderColor_(new ColorWell(QStringLiteral("Border Color"), true)),
      borderWidth_(new SliderRow(QStringLiteral("Border Width"), 1, 10, 0, 35)),
      selectImage_(new QPushButton(QStringLiteral("Select Image..."))), imageLoaded_(new QWidget),
      removeImage_(new QPushButton(QStringLiteral("Remove"))) {
    const QFont caption = platform::textStyleFont(platform::TextStyle::caption);
    auto* loaded = new QLabel(QStringLiteral("Image loaded"));
    loaded->setFont(caption);
    QPalette green = loaded->palette();
    green.setColor(QPalette::WindowText, platform::SystemColors(green).green());
    loaded->setPalette(green);
    removeImage_->setFont(caption);
    // The "Image loaded" label and the Remove button share one row widget, so refresh can show or
    // hide them together.
    auto* loadedRow = new QHBoxLayout(imageLoaded_);
    loadedRow->setContentsMargins(0, 0, 0, 0);
    loadedRow->addWidget(loaded);
    loadedRow->addWidget(removeImage_);
    loadedRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(captionLabel(QStringLiteral("Shape")));
    column->addWidget(shapes_);
    column->addWidget(horizontalDivider());
    column->addWidget(borderColor_);
    column->addWidget(borderWidth_);
    column->addWidget(horizontalDivider());
    column->addWidget(captionLabel(QStringLiteral("Image (Optional)")));
    column->addWidget(selectImage_, 0, Qt::AlignLeft);
    column->addWidget(imageLoaded_);

    // Tile index 2 becomes the third case of OverlayShapeStyle.
    connect(shapes_, &ChoiceTiles::tileClicked, this, [this](int index) {
        const OverlayShapeStyle style = enumCases<OverlayShapeStyle>()[size_t(index)];
        this->editor().edit([style](Annotation& a) { a.overlayStyle = style; });
    });
    connect(borderColor_, &ColorWell::colorEdited, this,
            [this](const QColor& color) { this->editor().edit([&](Annotation& a) { a.overlayColor = color; }); });
    connect(borderWidth_->slider(), &DoubleSlider::valueEdited, this,
            [this](double width) { this->editor().edit([width](Annotation& a) { a.overlayStrokeWidth = width; }); });
    connect(selectImage_, &QPushButton::clicked, this, &OverlayPanel::selectImage);
    connect(removeImage_, &QPushButton::clicked, this, [this] {
        // Both fields are cleared inside a single edit, so they change as one.
        this->editor().edit([](Annotation& a) {
            a.image.reset();
            a.imagePath.reset();
        });
    });
}

void OverlayPanel::selectImage() {
    // A cancelled dialog or an unreadable file yields no value, and the annotation is left
    // untouched.
    const std::optional<ChosenImage> chosen = chooseImage(chooser_, window());
    if (!chosen) return;
    editor().edit([&](Annotation& a) {
        a.image = chosen->image;
        a.imagePath = chosen->file;
    });
}

void OverlayPanel::refresh(const Annotation& a) {
    shapes_->setCurrentIndex(int(a.overlayStyle));
    borderColor_->setColor(a.overlayColor);
    // The readout cuts toward zero: a stored width of 2.6 reads "2pt".
    borderWidth_->showValue(a.overlayStrokeWidth, wholeNumberText(a.overlayStrokeWidth) + QStringLiteral("pt"));
    // Only the loaded row follows the image; the Select Image button stays visible either way.
    imageLoaded_->setVisible(a.image.has_value());
}

}  // namespace kestrova
