// The tray icon, its menu and the actions behind every item. Linux has no
// Dock menu: its items that the status menu lacks (the recent projects) are
// part of the tray menu.
#include "app_shell/app_delegate.h"

#include "app_shell/recorder_link.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/notification_center.h"
#include "platform/style/symbol_icons.h"
#include "project/project_folder_authorization.h"
#include "project/project_store.h"
#include "records/app_preferences.h"
#include "recorder_ui/project_library_window_manager.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QUrl>

namespace kestrova {

namespace {

// The first item's title when nothing is recording or previewing, which is exactly when
// firstItemSelectsSource_ is true.
const QString selectSourceTitle = QStringLiteral("Select Source to Record…");

// The tray picture: the "MenuBarIcon" resource, else the record symbol in the
// light grey of a panel's symbols.
QIcon menuBarIcon() {
    // A resource with no available sizes counts as missing, and the record symbol is used instead.
    QIcon icon(QStringLiteral(":/MenuBarIcon"));
    if (!icon.availableSizes().isEmpty()) return icon;
    return platform::SymbolIcons::icon(QStringLiteral("record.circle"), QColor(230, 230, 230));
}

QKeySequence ctrlKey(Qt::Key key) { return QKeySequence(Qt::CTRL | key); }

}  // namespace

void AppDelegate::setupStatusItem() {
    // Created once, from completeStartup. It has no parent, so the destructor deletes it.
    statusItem_ = new QSystemTrayIcon(menuBarIcon());
    statusItem_->setToolTip(QStringLiteral("Kestrova"));
    connect(statusItem_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click behaves like a reopen; the context menu is left to Qt.
        if (reason == QSystemTrayIcon::Trigger) applicationShouldHandleReopen();
    });

    statusMenu_ = new QMenu;
    statusMenu_->setObjectName(QStringLiteral("statusMenu"));
    // Every time the menu opens, its items are refreshed from the recorder's state.
    connect(statusMenu_, &QMenu::aboutToShow, this, &AppDelegate::updateStatusMenu);
    // The recent items are also rebuilt whenever the store reports a new list, even while the menu
    // is open.
    connect(&ProjectStore::shared(), &ProjectStore::projectsChanged, this, &AppDelegate::rebuildRecentProjectItems);

    toggleRecordingItem_ = statusMenu_->addAction(QStringLiteral("Start Recording"), this, [this] {
        // Acts on the state read when the menu last opened, not on the state at click time.
        if (firstItemSelectsSource_) {
            onSelectSource();
        } else {
            onToggleRecording();
        }
    });
    togglePauseItem_ = statusMenu_->addAction(QStringLiteral("Pause"), this, &AppDelegate::onTogglePause);
    // Stays hidden until updateStatusMenu sees a recording.
    togglePauseItem_->setVisible(false);
    statusMenu_->addSeparator();
    showControlBarItem_ = statusMenu_->addAction(QStringLiteral("Show Control Bar"), this, &AppDelegate::onShowControlBar);
    hideControlBarItem_ = statusMenu_->addAction(QStringLiteral("Hide Control Bar"), this, &AppDelegate::onHideControlBar);
    showInDockItem_ = statusMenu_->addAction(QStringLiteral("Show in Taskbar"), this, &AppDelegate::onToggleShowInDock);
    showInDockItem_->setCheckable(true);
    showInDockItem_->setChecked(AppPreferences::shared().showInDock());
    statusMenu_->addSeparator();
    openLastProjectItem_ =
        statusMenu_->addAction(QStringLiteral("Open Last Project"), this, &AppDelegate::onOpenLastProject);
    // A disabled heading. Recent projects are inserted beneath it, just before Projects….
    recentProjectsHeading_ = statusMenu_->addAction(QStringLiteral("No Recent Projects"));
    recentProjectsHeading_->setEnabled(false);
    projectsItem_ = statusMenu_->addAction(QStringLiteral("Projects…"), this, &AppDelegate::onOpenProjects);
    QAction* settings = statusMenu_->addAction(QStringLiteral("Settings…"), this, &AppDelegate::onOpenSettings);
    settings->setIcon(platform::SymbolIcons::icon(QStringLiteral("gear")));
    settings->setShortcut(ctrlKey(Qt::Key_Comma));
    statusMenu_->addSeparator();
    QAction* quit = statusMenu_->addAction(QStringLiteral("Quit Kestrova"), this, &AppDelegate::onQuit);
    quit->setIcon(platform::SymbolIcons::icon(QStringLiteral("power")));
    quit->setShortcut(ctrlKey(Qt::Key_Q));

    statusItem_->setContextMenu(statusMenu_);
    statusItem_->show();
    // Sets the first titles and the recent items before the menu is ever opened.
    updateStatusMenu();
}

void AppDelegate::updateStatusMenu() {
    // Does nothing until setupStatusItem has built the menu.
    if (statusMenu_ == nullptr) return;
    const bool recording = services_.recorder->isRecording();
    const bool paused = services_.recorder->isPaused();
    const bool previewing = services_.recorder->isPreviewing();

    // Example: previewing but not recording gives false, so the title is "Start Recording" and a
    // click toggles recording. Idle gives true, so a click selects a source.
    firstItemSelectsSource_ = !recording && !previewing;
    if (recording) {
        toggleRecordingItem_->setText(QStringLiteral("Stop Recording"));
    } else {
        toggleRecordingItem_->setText(previewing ? QStringLiteral("Start Recording") : selectSourceTitle);
    }
    togglePauseItem_->setEnabled(recording);
    togglePauseItem_->setVisible(recording);
    // The title follows paused even while the item is hidden.
    togglePauseItem_->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));

    const bool barVisible = controlBarIsVisible();
    showControlBarItem_->setEnabled(!barVisible);
    hideControlBarItem_->setEnabled(barVisible);
    showInDockItem_->setChecked(AppPreferences::shared().showInDock());

    // The items show the last list at once and follow when the new one arrives.
    rebuildRecentProjectItems();
    // The refresh may later emit projectsChanged, which calls rebuildRecentProjectItems again.
    ProjectStore::shared().refreshProjects();
}

void AppDelegate::rebuildRecentProjectItems() {
    const std::vector<ProjectSummary>& projects = ProjectStore::shared().projects();
    openLastProjectItem_->setEnabled(!projects.empty());
    for (QAction* item : recentProjectItems_) {
        statusMenu_->removeAction(item);
        // Uses deleteLater, not delete, so an item whose signal is still being delivered is not
        // destroyed under it.
        item->deleteLater();
    }
    recentProjectItems_.clear();
    recentProjectsHeading_->setText(projects.empty() ? QStringLiteral("No Recent Projects")
                                                     : QStringLiteral("Recent Projects"));
    // At most maxRecentProjects items. With 8 projects, only the first 5 appear, in the store's
    // order.
    const size_t count = std::min<size_t>(projects.size(), maxRecentProjects);
    for (size_t i = 0; i < count; ++i) {
        auto* item = new QAction(projects[i].name, statusMenu_);
        // onOpenProjectFromMenu checks this local-file URL and reads it back.
        item->setData(QUrl::fromLocalFile(QString::fromStdString(projects[i].folderURL.string())));
        connect(item, &QAction::triggered, this, [this, item] { onOpenProjectFromMenu(item); });
        // Inserting before projectsItem_ keeps the list in order between the heading and
        // Projects….
        statusMenu_->insertAction(projectsItem_, item);
        recentProjectItems_.push_back(item);
    }
}

void AppDelegate::onSelectSource() {
    // Even when the gate shows onboarding and the bar stays hidden, the command below is still
    // posted if nothing records.
    if (!showOnboardingIfNeeded()) showControlBar();
    // The control bar answers this command with a stop while a recording
    // runs; choosing a source never stops a recording.
    if (!isRecording()) platform::NotificationCenter::shared().post(commands::statusBarToggleRecording);
}

void AppDelegate::onToggleRecording() {
    if (!isRecording() && !showOnboardingIfNeeded()) showControlBar();
    // Posted whether or not the gate passed, so it reaches the control bar both to start and to
    // stop.
    platform::NotificationCenter::shared().post(commands::statusBarToggleRecording);
}

// Nothing here checks that a recording is running; whoever observes the command decides.
void AppDelegate::onTogglePause() { platform::NotificationCenter::shared().post(commands::statusBarTogglePause); }

void AppDelegate::onShowControlBar() {
    if (!showOnboardingIfNeeded()) showControlBar();
}

void AppDelegate::onHideControlBar() {
    if (controlBarWindow_) controlBarWindow_->hide();
}

void AppDelegate::onToggleShowInDock() {
    AppPreferences& preferences = AppPreferences::shared();
    // Flips the preference and saves it. The item is then re-checked from the stored value.
    preferences.setShowInDock(!preferences.showInDock());
    preferences.save();
    preferences.applyDockIconVisibility(false);
    if (showInDockItem_ != nullptr) showInDockItem_->setChecked(preferences.showInDock());
}

void AppDelegate::onOpenProjects() {
    // The library window opens before the gate; the gate only decides whether the control bar
    // follows.
    ProjectLibraryWindowManager::shared().show();
    if (!showOnboardingIfNeeded()) showControlBar();
}

void AppDelegate::onOpenSettings() {
    // Settings open even while onboarding is being shown.
    if (services_.showSettings) services_.showSettings();
    if (!showOnboardingIfNeeded()) showControlBar();
}

// The constructor always fills terminate, so this never calls an empty function.
void AppDelegate::onQuit() { services_.terminate(); }

}  // namespace kestrova
