/*
 * Refreshes each panel on the model's change signal only while it is visible, and again on every
 * show, so a hidden panel catches up.
 */
#include "editor/inspectors/editor_panel.h"

#include "editor/model/editor_view_model.h"

namespace kestrova {

EditorPanel::EditorPanel(EditorViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    connect(&model_, &EditorViewModel::changed, this, &EditorPanel::refreshIfShown);
}

void EditorPanel::refreshIfShown() {
    if (isVisible()) refresh();
}

void EditorPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

}  // namespace kestrova
