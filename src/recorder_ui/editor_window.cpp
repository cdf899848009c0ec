/*
 * Creates a parentless top-level editor window that deletes itself when closed.
 */
#include "recorder_ui/editor_window.h"

namespace kestrova {

EditorWindow::EditorWindow() : QWidget(nullptr, Qt::Window) { setAttribute(Qt::WA_DeleteOnClose); }

}  // namespace kestrova
