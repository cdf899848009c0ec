/*
 * Queues each undo-stack lookup through runOnMain and resolves the hosting top-level window only
 * when the work runs, not when it was queued.
 */
#include "platform/shell/window_undo_manager_reader.h"

#include "platform/core/dispatch.h"
#include "platform/shell/window_undo_stack.h"

#include <QPointer>

namespace kestrova::platform {

WindowUndoManagerReader::WindowUndoManagerReader(OnChange onChange, QWidget* parent) : QWidget(parent) {
    // Zero size and mouse transparency keep the reader from taking space or clicks in the view it
    // sits in.
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    queueLookup(std::move(onChange));
}

void WindowUndoManagerReader::update(OnChange onChange) { queueLookup(std::move(onChange)); }

void WindowUndoManagerReader::queueLookup(OnChange onChange) {
    // The queued work holds the reader weakly, so it never keeps it alive.
    runOnMain([reader = QPointer<WindowUndoManagerReader>(this), onChange = std::move(onChange)] {
        QUndoStack* stack = nullptr;
        // window() returns the reader itself when it has no parent, so that case yields null.
        if (reader && reader->window() != reader.data()) stack = windowUndoStack(reader->window());
        if (onChange) onChange(stack);
    });
}

}  // namespace kestrova::platform
