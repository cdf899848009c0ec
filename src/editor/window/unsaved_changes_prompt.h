#pragma once

#include <QString>

class QWidget;

namespace kestrova {

// What the user chose when a window with unsaved edits was about to close.
enum class UnsavedChangesChoice { save, discard, cancel };

// Asks "Save changes to “name”?" over `window` with Save, Don't Save and
// Cancel, and waits for the answer. Escape and closing the alert cancel.
UnsavedChangesChoice askToSaveChanges(QWidget* window, const QString& projectName);

}  // namespace kestrova
