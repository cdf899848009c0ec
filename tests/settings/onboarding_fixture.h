#pragma once

#include "capture/permissions_onboarding_manager.h"
#include "records/app_preferences.h"
#include "settings/permission_step_actions.h"
#include "support/test_environment.h"

#include <QPalette>
#include <QStringList>

#include <filesystem>

namespace kestrova::testing {

// Six permission states as a test sets them, read by a manager of their own.
// The projects folder is granted while it can be written to and no sandbox
// marker is set; the fixture's folder is writable, so it follows `folder`.
struct FakePermissions {
    ~FakePermissions() { qunsetenv("APP_SANDBOX_CONTAINER_ID"); }

    void grantAll(bool granted) {
        screen = camera = microphone = accessibility = input = granted;
        setFolderGranted(granted);
    }
    void setFolderGranted(bool granted) {
        if (granted) {
            qunsetenv("APP_SANDBOX_CONTAINER_ID");
        } else {
            qputenv("APP_SANDBOX_CONTAINER_ID", "onboarding-test");
        }
    }

    // Before the manager reads the states: the folder it checks is stored
    // first, with no bookmark (which would grant it whatever the sandbox says).
    static std::filesystem::path storedAsProjectsFolder(const std::filesystem::path& folder) {
        AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString(folder.string()));
        AppPreferences::shared().setDefaultProjectSaveLocationBookmark(std::nullopt);
        return folder;
    }

    ScopedXdgHome home;
    std::filesystem::path projects = storedAsProjectsFolder(home.root() / "Kestrova Projects");
    bool screen = false, camera = false, microphone = false, accessibility = false, input = false;
    PermissionsOnboardingManager manager{PermissionsOnboardingManager::Checks{
        [this] { return screen; }, [this] { return camera; }, [this] { return microphone; },
        [this] { return accessibility; }, [this] { return input; }}};
};

// Step actions that write what they were asked to do into `calls`, in order.
struct RecordedActions {
    PermissionStepActions actions() {
        PermissionStepActions recorded;
        recorded.request = [this](PermissionStepKind kind) { calls << "request " + permissionStepTitle(kind); };
        recorded.openSystemSettings = [this](PermissionStepKind kind) {
            calls << "settings " + permissionStepTitle(kind);
        };
        recorded.revealAppInFinder = [this] { calls << "reveal"; };
        recorded.markInputMonitoringAsked = [this] { calls << "asked"; };
        recorded.activateApplication = [this] { calls << "activate"; };
        recorded.requestListenEventAccess = [this] {
            calls << "listen request";
            return false;
        };
        recorded.preflightListenEventAccess = [this] {
            calls << "listen preflight";
            return false;
        };
        recorded.scheduleRefresh = [this](double seconds) { calls << QStringLiteral("refresh in %1").arg(seconds); };
        return recorded;
    }

    QStringList calls;
};

// The colours of a light and of a dark desktop theme.
inline QPalette lightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Button, QColor(240, 240, 240));
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Midlight, QColor(220, 220, 220));
    palette.setColor(QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(QPalette::Highlight, QColor(38, 112, 230));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

inline QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 32));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(40, 40, 44));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(52, 52, 56));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(70, 70, 74));
    palette.setColor(QPalette::Mid, QColor(110, 110, 114));
    palette.setColor(QPalette::Highlight, QColor(42, 109, 244));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

}  // namespace kestrova::testing
