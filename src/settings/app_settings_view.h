#pragma once

#include "project/project_folder_authorization.h"
#include "settings/app_settings_tab.h"

#include <QWidget>

class QListWidget;
class QVBoxLayout;

namespace kestrova {

// The settings window's content, 600 × 450: a sidebar listing the four tabs
// with their symbols beside the selected tab's view. Exactly one tab is
// always selected; selecting a tab builds its view afresh.
class AppSettingsView : public QWidget {
    Q_OBJECT
public:
    // `folderPanel` is handed to the tabs that choose folders.
    AppSettingsView(AppSettingsTab selectedTab, ProjectFolderAuthorization::FolderPanel folderPanel,
                    QWidget* parent = nullptr);

    AppSettingsTab selectedTab() const { return selectedTab_; }
    void setSelectedTab(AppSettingsTab tab);
    QListWidget* sidebar() const { return sidebar_; }
    // The view of the selected tab.
    QWidget* selectedTabView() const { return tabView_; }

private:
    void showTab(AppSettingsTab tab);

    ProjectFolderAuthorization::FolderPanel folderPanel_;
    AppSettingsTab selectedTab_;
    QListWidget* sidebar_;
    QVBoxLayout* detail_;
    QWidget* tabView_ = nullptr;
};

}  // namespace kestrova
