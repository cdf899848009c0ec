/*
 * Keeps one settings window for the whole process. The window is made on the first show, centred
 * on the primary screen's free area, and gets new tab content on each show. The folder panel can
 * be swapped at any time; the content reaches it through this manager, not through a copy.
 */
#include "settings/settings_window_manager.h"

#include "platform/shell/window_activation.h"
#include "project_widgets/folder_access_panel.h"
#include "settings/app_settings_view.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The window's fixed size, also used to centre its frame.
constexpr QSize windowSize{600, 500};

}  // namespace

SettingsWindowManager& SettingsWindowManager::shared() {
    static SettingsWindowManager manager;
    return manager;
}

SettingsWindowManager::SettingsWindowManager()
    : folderPanel_([this](const FolderAccessRequest& request) { return showFolderAccessPanel(request, window_); }) {}

AppSettingsView* SettingsWindowManager::content() const { return content_; }

void SettingsWindowManager::setFolderPanel(ProjectFolderAuthorization::FolderPanel panel) {
    folderPanel_ = std::move(panel);
}

void SettingsWindowManager::show(AppSettingsTab tab) {
    if (!window_) {
        window_ = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                           Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
        window_->setObjectName(QStringLiteral("settingsWindow"));
        window_->setWindowTitle(QStringLiteral("Kestrova Settings"));
        window_->setFixedSize(windowSize);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(0, 0, 0, 0);
        // With no primary screen, the window keeps its default position.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), windowSize);
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
    }
    // A QPointer reads as null once its widget is gone, and deleting null does nothing, so this
    // covers a first show and content that has already been destroyed.
    delete content_;
    // The panel is looked up when it runs, so a panel set later still counts.
    content_ = new AppSettingsView(tab, [this](const FolderAccessRequest& request) { return folderPanel_(request); });
    window_->layout()->addWidget(content_);
    // Centres the content in the window instead of letting the layout stretch it.
    window_->layout()->setAlignment(content_, Qt::AlignCenter);
    platform::bringToFront(window_);
}

}  // namespace kestrova
