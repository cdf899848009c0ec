/*
 * Shows a window-modal warning with Save, Don't Save and Cancel buttons, runs it to completion and
 * maps the clicked button to an UnsavedChangesChoice.
 */
#include "editor/window/unsaved_changes_prompt.h"

#include <QMessageBox>
#include <QPushButton>

namespace kestrova {

UnsavedChangesChoice askToSaveChanges(QWidget* window, const QString& projectName) {
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Kestrova"),
                      QStringLiteral("Save changes to “%1”?").arg(projectName), QMessageBox::NoButton, window);
    alert.setObjectName(QStringLiteral("unsavedChangesAlert"));
    // Plain text makes markup in a project name show literally.
    alert.setTextFormat(Qt::PlainText);
    alert.setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
    // Window modality blocks only `window`, not the rest of the application.
    alert.setWindowModality(Qt::WindowModal);
    QPushButton* save = alert.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* discard = alert.addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(save);
    // Escape and the close box both resolve to Cancel.
    alert.setEscapeButton(cancel);
    alert.exec();
    if (alert.clickedButton() == save) return UnsavedChangesChoice::save;
    if (alert.clickedButton() == discard) return UnsavedChangesChoice::discard;
    // Any other outcome, including no clicked button, counts as cancel.
    return UnsavedChangesChoice::cancel;
}

}  // namespace kestrova
