#pragma once

#include "editor/inspectors/annotation_kind_panel.h"

namespace kestrova {

class ColorWell;
class PrivacyMaskImageControl;
class Segmented;
class SliderRow;

// The panel of a privacy mask: its Mask Style (Soft, Solid, Mosaic, Image),
// the picture of an image mask (shown only for that style), the Mask Color
// (opaque: the Opacity slider, 70 % to 100 %, sets the transparency), and
// its Width (40 to 700), Height (24 to 420) and corner Radius (0 to 32),
// read as whole numbers. A size beyond the sliders' ranges reads as stored.
class PrivacyMaskPanel : public AnnotationKindPanel {
    Q_OBJECT
public:
    explicit PrivacyMaskPanel(AnnotationEditor& editor, QWidget* parent = nullptr);

    void refresh(const Annotation& annotation) override;

    Segmented* stylePicker() const { return style_; }
    PrivacyMaskImageControl* imageControl() const { return image_; }
    ColorWell* colorWell() const { return color_; }
    SliderRow* opacityRow() const { return opacity_; }
    SliderRow* widthRow() const { return width_; }
    SliderRow* heightRow() const { return height_; }
    SliderRow* radiusRow() const { return radius_; }

private:
    Segmented* style_;
    PrivacyMaskImageControl* image_;
    ColorWell* color_;
    SliderRow* opacity_;
    SliderRow* width_;
    SliderRow* height_;
    SliderRow* radius_;
};

}  // namespace kestrova
