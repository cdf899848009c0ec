/*
 * Implements the panel edit rule: both helpers register the undo step on the model before running
 * write, choose as a step of its own and adjust under a coalescing key.
 */
#include "editor/inspectors/panel_edit.h"

#include "editor/model/editor_view_model.h"

namespace kestrova::panel_edit {

void choose(EditorViewModel& model, const QString& actionName, const std::function<void()>& write) {
    model.registerUndo(actionName);
    write();
}

void adjust(EditorViewModel& model, const QString& actionName, const QString& coalesceKey,
            const std::function<void()>& write) {
    model.registerUndo(actionName, coalesceKey, EditorViewModel::undoCoalesceInterval);
    write();
}

}  // namespace kestrova::panel_edit
