/*
 * Shows Qt's own save dialog limited to one file type and returns the chosen path, with the type's
 * extension forced onto it.
 */
#include "platform/shell/save_panel.h"

#include <QFileDialog>

namespace kestrova::platform {

std::optional<std::filesystem::path> runSavePanel(const SavePanelRequest& request, QWidget* parent) {
    QFileDialog panel(parent);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    // Qt's ReadOnly option also keeps the dialog from making new folders.
    panel.setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    panel.setNameFilter(QStringLiteral("%1 (*.%2)").arg(request.fileTypeDescription, request.extension));
    panel.setDefaultSuffix(request.extension);
    if (request.startFolder) panel.setDirectory(QString::fromStdString(request.startFolder->string()));
    panel.selectFile(request.suggestedFileName);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return std::nullopt;
    QString chosen = panel.selectedFiles().constFirst();
    // Only the one type may be written: another extension gets the type's.
    if (!chosen.endsWith(QLatin1Char('.') + request.extension, Qt::CaseInsensitive)) {
        chosen += QLatin1Char('.') + request.extension;
    }
    return std::filesystem::path(chosen.toStdString());
}

}  // namespace kestrova::platform
