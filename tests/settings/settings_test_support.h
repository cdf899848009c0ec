#pragma once

#include "project/project_folder_authorization.h"
#include "records/app_preferences.h"
#include "records/app_state.h"
#include "settings/settings_window_manager.h"
#include "support/test_environment.h"

#include <QComboBox>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova::testing {

// The control inside `root` that carries `name` as its accessible name.
template <typename Control>
Control* control(QWidget* root, const QString& name) {
    for (Control* candidate : root->findChildren<Control*>()) {
        if (candidate->accessibleName() == name) return candidate;
    }
    return nullptr;
}

// The options a picker offers, as shown.
inline QStringList itemTexts(QComboBox* picker) {
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i) texts << picker->itemText(i);
    return texts;
}

// Every test of the settings window: a private XDG home whose preferences
// and recording settings the shared state reads afresh, so a test starts as
// a first run does whatever ran before it in the process; a folder panel
// that answers with `chosen` and keeps the requests it was shown. The window
// goes with the test.
struct SettingsFixture {
    SettingsFixture() {
        AppPreferences::shared().reload();
        AppState::shared().setSettings(RecordingSettings::load());
        SettingsWindowManager::shared().setFolderPanel([this](const FolderAccessRequest& request) {
            requests.push_back(request);
            return chosen;
        });
    }
    ~SettingsFixture() { delete SettingsWindowManager::shared().settingsWindow(); }

    // Shows the window on `tab`; its content.
    QWidget* show(AppSettingsTab tab) {
        SettingsWindowManager::shared().show(tab);
        return SettingsWindowManager::shared().settingsWindow();
    }

    ScopedXdgHome home;
    std::optional<std::filesystem::path> chosen;
    std::vector<FolderAccessRequest> requests;
};

}  // namespace kestrova::testing
