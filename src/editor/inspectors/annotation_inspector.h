#pragma once

#include "editor/inspectors/annotation_editor.h"
#include "editor/inspectors/editor_panel.h"
#include "project/annotation_enums.h"

#include <map>

class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace kestrova {

class AnnotationKindPanel;
class DoubleSlider;
class MenuPicker;

// The inspector of the selected annotation: a header naming its kind ("Focus
// Box Properties") with a close button that deselects it; the common section
// (Duplicate and Delete, the read-only time span and length, the Placement
// menu except for arrows and camera overlays, the Animation menu except for
// camera overlays, and the animation's Duration while it animates); then the
// panel of its kind. Every control writes by the annotation edit rule; a
// placement other than Free also moves the annotation to that placement's
// anchor, in the same step. With nothing selected it shows what it showed
// last (the sidebar hides it then).
class AnnotationInspector : public EditorPanel {
    Q_OBJECT
public:
    explicit AnnotationInspector(EditorViewModel& model, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QToolButton* closeButton() const { return close_; }
    QToolButton* duplicateButton() const { return duplicate_; }
    QToolButton* deleteButton() const { return delete_; }
    QLabel* timeSpan() const { return timeSpan_; }
    QLabel* length() const { return length_; }
    MenuPicker* placementPicker() const { return placement_; }
    MenuPicker* animationPicker() const { return animation_; }
    QWidget* durationRow() const { return durationRow_; }
    DoubleSlider* durationSlider() const { return durationSlider_; }
    QLabel* durationReadout() const { return durationReadout_; }
    // The panel of the shown annotation's kind; null for a kind without one.
    AnnotationKindPanel* kindPanel() const;

protected:
    void refresh() override;

private:
    AnnotationKindPanel* kindPanelFor(AnnotationType type);

    AnnotationEditor editor_;
    QLabel* title_;
    QToolButton* close_;
    QToolButton* duplicate_;
    QToolButton* delete_;
    QLabel* timeSpan_;
    QLabel* length_;
    MenuPicker* placement_;
    MenuPicker* animation_;
    QWidget* durationRow_;
    DoubleSlider* durationSlider_;
    QLabel* durationReadout_;
    QFrame* kindDivider_;
    QVBoxLayout* kindHost_;
    // Built on first need, one per kind; null for a kind without a panel.
    std::map<AnnotationType, AnnotationKindPanel*> kindPanels_;
};

}  // namespace kestrova
