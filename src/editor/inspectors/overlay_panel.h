#pragma once

#include "editor/inspectors/annotation_kind_panel.h"
#include "project_widgets/image_file_chooser.h"

class QLabel;
class QPushButton;

namespace kestrova {

class ChoiceTiles;
class ColorWell;
class SliderRow;

// The panel of an overlay shape: its Shape (Rectangle, Rounded, Circle,
// Oval, Spotlight), the Border Color (with opacity), the Border Width (1 to
// 10, read as whole points) and an optional picture drawn in place of the
// shape. "Select Image..." asks for a picture file and stores the picture
// and its file in one step; a cancelled choice or a file that holds no
// picture changes nothing and says nothing. While a picture is set, "Image
// loaded" and "Remove" (which clears picture and file in one step) show.
class OverlayPanel : public AnnotationKindPanel {
    Q_OBJECT
public:
    explicit OverlayPanel(AnnotationEditor& editor, QWidget* parent = nullptr);

    void refresh(const Annotation& annotation) override;

    // "Select Image...".
    void selectImage();
    void setImageFileChooser(ImageFileChooser chooser) { chooser_ = std::move(chooser); }

    ChoiceTiles* shapeTiles() const { return shapes_; }
    ColorWell* borderColorWell() const { return borderColor_; }
    SliderRow* borderWidthRow() const { return borderWidth_; }
    QPushButton* selectImageButton() const { return selectImage_; }
    QWidget* imageLoadedRow() const { return imageLoaded_; }
    QPushButton* removeImageButton() const { return removeImage_; }

private:
    ChoiceTiles* shapes_;
    ColorWell* borderColor_;
    SliderRow* borderWidth_;
    QPushButton* selectImage_;
    QWidget* imageLoaded_;
    QPushButton* removeImage_;
    ImageFileChooser chooser_ = runImageFileDialog;
};

}  // namespace kestrova
