#pragma once

#include "editor/inspectors/annotation_kind_panel.h"

namespace kestrova {

class KeyShortcutRecorder;
class Segmented;
class SliderRow;

// The panel of a shortcut (keystroke) annotation: its Mode (Auto shows the
// keys typed in the recording; Custom shows the keys recorded here, with the
// key recorder, and switching back keeps them), the Theme of the keys
// (Modern, Classic, Dark: 0, 1, 2) and their Size (30 to 120, whole
// numbers). One recorded combination is one edit of the keys.
class ShortcutPanel : public AnnotationKindPanel {
    Q_OBJECT
public:
    explicit ShortcutPanel(AnnotationEditor& editor, QWidget* parent = nullptr);

    void refresh(const Annotation& annotation) override;

    Segmented* modePicker() const { return mode_; }
    QWidget* keysGroup() const { return keysGroup_; }
    KeyShortcutRecorder* recorder() const { return recorder_; }
    Segmented* themePicker() const { return theme_; }
    SliderRow* sizeRow() const { return size_; }

private:
    Segmented* mode_;
    QWidget* keysGroup_;
    KeyShortcutRecorder* recorder_;
    Segmented* theme_;
    SliderRow* size_;
};

}  // namespace kestrova
