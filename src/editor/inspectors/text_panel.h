#pragma once

#include "editor/inspectors/annotation_kind_panel.h"

class QLabel;
class QLineEdit;

namespace kestrova {

class ColorWell;
class DoubleSlider;
class Segmented;

// The panel of a text annotation. A plain text annotation offers its Content,
// the Font Size (12 to 72 pt, shown as a whole number: 27.9 reads "27pt") and
// the Text Color and Background wells (with opacity). A branding badge
// (text style Branding) offers its Style (Badge, Compact, Minimal) and its
// Caption above them, and its text is the Brand Name. Each control writes its
// own field alone, as typed or picked, by the annotation edit rule; the text
// style is never written here.
class TextPanel : public AnnotationKindPanel {
    Q_OBJECT
public:
    explicit TextPanel(AnnotationEditor& editor, QWidget* parent = nullptr);

    void refresh(const Annotation& annotation) override;

    Segmented* brandingStylePicker() const { return brandingStyle_; }
    QLineEdit* captionField() const { return caption_; }
    QLabel* textLabel() const { return textLabel_; }
    QLineEdit* textField() const { return text_; }
    DoubleSlider* fontSizeSlider() const { return fontSize_; }
    QLabel* fontSizeReadout() const { return fontSizeReadout_; }
    ColorWell* textColorWell() const { return textColor_; }
    ColorWell* backgroundWell() const { return background_; }

private:
    QWidget* brandingRows_;
    Segmented* brandingStyle_;
    QLineEdit* caption_;
    QLabel* textLabel_;
    QLineEdit* text_;
    DoubleSlider* fontSize_;
    QLabel* fontSizeReadout_;
    ColorWell* textColor_;
    ColorWell* background_;
};

}  // namespace kestrova
