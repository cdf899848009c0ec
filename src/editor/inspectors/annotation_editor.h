#pragma once

#include "project/annotation.h"

#include <functional>

namespace kestrova {

class EditorViewModel;

// The annotation edit rule, the one way every control of an annotation panel
// writes. The panel shows the annotation it was last refreshed with (show);
// a control's edit copies that annotation, changes its field in the copy
// (plus the second field, conversion or clamp the control names; nothing
// else) and hands the copy to EditorViewModel::updateAnnotation. The model
// finds the stored annotation by identity (none: nothing happens), records a
// camera or spotlight keyframe at the playhead where the edit moves one,
// registers "Edit Annotation" under "annotation:<id>" (edits of one
// annotation within 0.25 s of its last step make no new step) and stores the
// copy. Nothing is compared first: an unchanged value is an edit too.
class AnnotationEditor {
public:
    explicit AnnotationEditor(EditorViewModel& model) : model_(model) {}

    EditorViewModel& model() const { return model_; }
    const Annotation& annotation() const { return annotation_; }
    void show(const Annotation& annotation) { annotation_ = annotation; }

    void edit(const std::function<void(Annotation&)>& change) const;

private:
    EditorViewModel& model_;
    Annotation annotation_;
};

}  // namespace kestrova
