#pragma once

#include "project/project_folder_authorization.h"
#include "settings/settings_form.h"

class QCheckBox;
class QComboBox;

namespace kestrova {

class ElidedPathLabel;

// The General tab: language, launch at login, taskbar presence, the update
// check, the projects folder and the About section. Every control writes its
// preference at once; the controls follow the preferences when they change.
// Each time the tab comes on screen the stored projects folder is normalised.
class GeneralAppSettingsView : public SettingsForm {
    Q_OBJECT
public:
    // `folderPanel` asks the user for the projects folder.
    explicit GeneralAppSettingsView(ProjectFolderAuthorization::FolderPanel folderPanel, QWidget* parent = nullptr);

    // The "Choose..." button's action.
    void chooseProjectsLocation();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    ProjectFolderAuthorization::FolderPanel folderPanel_;
    QComboBox* language_;
    QCheckBox* launchAtLogin_;
    QCheckBox* showInDock_;
    QCheckBox* checkForUpdates_;
    ElidedPathLabel* projectsLocation_;
};

}  // namespace kestrova
