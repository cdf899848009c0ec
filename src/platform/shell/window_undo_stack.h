#pragma once

class QUndoStack;
class QWidget;

namespace kestrova::platform {

// The undo stack that belongs to a top-level window, as a window's undo
// manager: the editor registers its steps there, and the window's undo and
// redo commands act on it. A window has one only once it was given one.

// Gives `window` an undo stack of its own (kept and deleted with the window)
// and returns it; returns the existing one when it has one already.
QUndoStack* attachUndoStack(QWidget* window);

// The undo stack given to `window`, or null.
QUndoStack* windowUndoStack(const QWidget* window);

}  // namespace kestrova::platform
