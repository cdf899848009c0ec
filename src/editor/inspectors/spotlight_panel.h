#pragma once

#include "editor/inspectors/annotation_kind_panel.h"

namespace kestrova {

class KeyframeList;
class SliderRow;

// The panel of a spotlight annotation: its keyframes (while it has any),
// the Radius (40 to 400, a whole number) and the Dimming (0 to 90 %). While
// the spotlight has keyframes, a change of either records a keyframe at the
// playhead (the annotation edit rule does that).
class SpotlightPanel : public AnnotationKindPanel {
    Q_OBJECT
public:
    explicit SpotlightPanel(AnnotationEditor& editor, QWidget* parent = nullptr);

    void refresh(const Annotation& annotation) override;

    KeyframeList* keyframeList() const { return keyframes_; }
    SliderRow* radiusRow() const { return radius_; }
    SliderRow* dimmingRow() const { return dimming_; }

private:
    KeyframeList* keyframes_;
    SliderRow* radius_;
    SliderRow* dimming_;
};

}  // namespace kestrova
