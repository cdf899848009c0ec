#pragma once

#include "editor/inspectors/annotation_kind_panel.h"

namespace kestrova {

class ChoiceTiles;
class ColorWell;
class SliderRow;

// The panel of a focus box: its Shape Style (Rectangle, Rounded), the Line
// Color (with opacity) and Line Width (1 to 10, whole points), the box's
// Width (50 to 400) and Height (30 to 300), each slider keeping the other
// side, and the Duration over which the outline draws itself (0.1 to 2 s in
// tenths, read as "0.5s"). Sizes below the sliders' ranges (the canvas
// resizes down to 24 pt) read as stored.
class FocusBoxPanel : public AnnotationKindPanel {
    Q_OBJECT
public:
    explicit FocusBoxPanel(AnnotationEditor& editor, QWidget* parent = nullptr);

    void refresh(const Annotation& annotation) override;

    ChoiceTiles* styleTiles() const { return styles_; }
    ColorWell* lineColorWell() const { return lineColor_; }
    SliderRow* lineWidthRow() const { return lineWidth_; }
    SliderRow* widthRow() const { return width_; }
    SliderRow* heightRow() const { return height_; }
    SliderRow* durationRow() const { return duration_; }

private:
    ChoiceTiles* styles_;
    ColorWell* lineColor_;
    SliderRow* lineWidth_;
    SliderRow* width_;
    SliderRow* height_;
    SliderRow* duration_;
};

}  // namespace kestrova
