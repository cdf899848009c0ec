/*
 * Opens Qt's widget-based folder dialog, configured from a FolderAccessRequest. The request's
 * message is added as a wrapped label below the file list, and the first selected folder is
 * returned once the dialog is accepted.
 */
#include "project_widgets/folder_access_panel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

namespace kestrova {

std::optional<std::filesystem::path> showFolderAccessPanel(const FolderAccessRequest& request, QWidget* parent) {
    // Qt's own dialog, so that the message can stand in it and the prompt is ours.
    QFileDialog panel(parent, request.title, QString::fromStdString(request.startFolder.string()));
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setFileMode(QFileDialog::Directory);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setLabelText(QFileDialog::Accept, request.prompt);
    // The message goes into a new last row that spans every column. With no grid layout, or with
    // an empty message, the dialog is left as Qt builds it.
    if (auto* grid = qobject_cast<QGridLayout*>(panel.layout()); grid && !request.message.isEmpty()) {
        auto* message = new QLabel(request.message);
        message->setObjectName(QStringLiteral("folderAccessMessage"));
        message->setWordWrap(true);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Both a rejection and an accepted dialog with no selection give none.
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(panel.selectedFiles().front().toStdString());
}

}  // namespace kestrova
