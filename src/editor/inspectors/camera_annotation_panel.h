#pragma once

#include "editor/inspectors/annotation_kind_panel.h"

namespace kestrova {

class ColorWell;
class KeyframeList;
class Segmented;
class SliderRow;

// The panel of a camera overlay annotation: its keyframes (while it has
// any), where it is displayed ("Free", "Left Corner", "Center", "Right
// Corner"), its frame Template (Borderless, Circle, Rounded; derived from the
// stored border, shadow and shape, and applied to them in one step), the
// border group of a framed look (Border Color with opacity, Border Width 0
// to 20, Shadow 0 to 1) and the Framing of the picture inside the frame
// (Zoom 1 to 2 read as "1.3x", H Offset and V Offset -1 to 1). None of its
// controls moves or resizes the overlay, so none records a keyframe.
class CameraAnnotationPanel : public AnnotationKindPanel {
    Q_OBJECT
public:
    explicit CameraAnnotationPanel(AnnotationEditor& editor, QWidget* parent = nullptr);

    void refresh(const Annotation& annotation) override;

    KeyframeList* keyframeList() const { return keyframes_; }
    Segmented* displayPicker() const { return display_; }
    Segmented* templatePicker() const { return template_; }
    QWidget* borderGroup() const { return borderGroup_; }
    ColorWell* borderColorWell() const { return borderColor_; }
    SliderRow* borderWidthRow() const { return borderWidth_; }
    SliderRow* shadowRow() const { return shadow_; }
    SliderRow* zoomRow() const { return zoom_; }
    SliderRow* horizontalOffsetRow() const { return offsetX_; }
    SliderRow* verticalOffsetRow() const { return offsetY_; }

private:
    KeyframeList* keyframes_;
    Segmented* display_;
    Segmented* template_;
    QWidget* borderGroup_;
    ColorWell* borderColor_;
    SliderRow* borderWidth_;
    SliderRow* shadow_;
    SliderRow* zoom_;
    SliderRow* offsetX_;
    SliderRow* offsetY_;
};

}  // namespace kestrova
