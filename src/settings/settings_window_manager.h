#pragma once

#include "project/project_folder_authorization.h"
#include "settings/app_settings_tab.h"

#include <QPointer>
#include <QWidget>

namespace kestrova {

class AppSettingsView;

// Owns the settings window, "Kestrova Settings": made on the first show
// (600 × 500, not resizable, centred on the screen), kept for the life of the
// process, hidden when closed. Every show gives it fresh content on the asked
// tab and brings it to the front. Main thread.
class SettingsWindowManager {
public:
    static SettingsWindowManager& shared();

    void show(AppSettingsTab tab);

    // The window, none before the first show, and its current content.
    QWidget* settingsWindow() const { return window_; }
    AppSettingsView* content() const;

    // How the tabs ask for a folder; the folder dialog unless replaced.
    void setFolderPanel(ProjectFolderAuthorization::FolderPanel panel);

private:
    SettingsWindowManager();

    ProjectFolderAuthorization::FolderPanel folderPanel_;
    QPointer<QWidget> window_;
    QPointer<AppSettingsView> content_;
};

}  // namespace kestrova
