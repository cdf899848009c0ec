#pragma once

#include "editor/inspectors/annotation_kind_panel.h"

class QLineEdit;

namespace kestrova {

class ChoiceTiles;
class ColorWell;
class SliderRow;

// The panel of an arrow annotation: its Style (Guide, Click, Track Callout,
// tiles drawn by the arrow's own painter), the Track Callout's Badge text,
// the Arrow Color (with opacity) and the Line Width (1 to 10, read as whole
// points: 2.9 reads "2pt"). Choosing Track Callout for an arrow whose text
// is exactly the new annotation's "Double click to edit" also makes the text
// "1", in the same step. The endpoints are dragged in the preview.
class ArrowPanel : public AnnotationKindPanel {
    Q_OBJECT
public:
    explicit ArrowPanel(AnnotationEditor& editor, QWidget* parent = nullptr);

    void refresh(const Annotation& annotation) override;

    ChoiceTiles* styleTiles() const { return styles_; }
    QLineEdit* badgeField() const { return badge_; }
    ColorWell* colorWell() const { return color_; }
    SliderRow* lineWidthRow() const { return lineWidth_; }

private:
    ChoiceTiles* styles_;
    QLineEdit* badge_;
    ColorWell* color_;
    SliderRow* lineWidth_;
};

}  // namespace kestrova
