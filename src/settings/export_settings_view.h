#pragma once

#include "project/project_folder_authorization.h"
#include "settings/settings_form.h"

class QCheckBox;
class QComboBox;

namespace kestrova {

class ElidedPathLabel;

// The Export tab: the quality, format and frame rate the export dialog starts
// with, the folder exports go to, and whether a finished export is shown.
// Every control writes its preference at once.
class ExportAppSettingsView : public SettingsForm {
    Q_OBJECT
public:
    // `folderPanel` asks the user for the export folder.
    explicit ExportAppSettingsView(ProjectFolderAuthorization::FolderPanel folderPanel, QWidget* parent = nullptr);

    // The "Choose..." button's action.
    void chooseExportDirectory();

private:
    void refresh();

    ProjectFolderAuthorization::FolderPanel folderPanel_;
    QComboBox* quality_;
    QComboBox* format_;
    QComboBox* frameRate_;
    ElidedPathLabel* exportDirectory_;
    QCheckBox* autoOpen_;
};

}  // namespace kestrova
