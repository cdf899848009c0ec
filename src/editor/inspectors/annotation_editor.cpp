/*
 * Applies a control's change to a copy of the last shown annotation and hands that copy to the
 * model; the shown one stays as it is.
 */
#include "editor/inspectors/annotation_editor.h"

#include "editor/model/editor_view_model.h"

namespace kestrova {

void AnnotationEditor::edit(const std::function<void(Annotation&)>& change) const {
    Annotation copy = annotation_;
    change(copy);
    model_.updateAnnotation(copy);
}

}  // namespace kestrova
