/*
 * Marks a window's undo stack by parenting it to the window under a fixed object name, and finds
 * it again by that name.
 */
#include "platform/shell/window_undo_stack.h"

#include <QUndoStack>
#include <QWidget>

namespace kestrova::platform {

namespace {
const char* const stackName = "kestrova.window.undoStack";
}

QUndoStack* attachUndoStack(QWidget* window) {
    if (window == nullptr) return nullptr;
    if (QUndoStack* existing = windowUndoStack(window)) return existing;
    auto* stack = new QUndoStack(window);
    stack->setObjectName(QString::fromLatin1(stackName));
    return stack;
}

QUndoStack* windowUndoStack(const QWidget* window) {
    if (window == nullptr) return nullptr;
    // Direct children only, so stacks parented to nested widgets are never picked up.
    return window->findChild<QUndoStack*>(QString::fromLatin1(stackName), Qt::FindDirectChildrenOnly);
}

}  // namespace kestrova::platform
