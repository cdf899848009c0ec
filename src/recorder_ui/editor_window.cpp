#include "recorder_ui/editor_window.h"

#include <QCloseEvent>

namespace kestrova {

EditorWindow::EditorWindow(std::function<void(EditorWindow*)> onClosed)
    : QWidget(nullptr, Qt::Window), onClosed_(std::move(onClosed)) {}

void EditorWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && onClosed_) onClosed_(this);
}

}  // namespace kestrova
