#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace kestrova {

class PermissionsOnboardingManager;
class RecorderLink;
struct ProjectSummary;

// The application's delegate: start-up with the permissions gate in front of
// the recorder, the floating control bar, the tray icon with its menu, and
// the project packages handed to Kestrova. Kestrova lives in the tray and its
// control bar; closing windows never quits it, "Quit Kestrova" does (and,
// before start-up has completed, closing the onboarding window, since there
// is nothing else to quit from then). Main thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // What the delegate works with. Empty members take the application's own.
    struct Services {
        PermissionsOnboardingManager* permissions = nullptr;
        // The recording engine; the shared recording coordinator when none.
        RecorderLink* recorder = nullptr;
        // Starts the global hot keys once start-up has completed.
        std::function<void()> startHotKeys;
        // Opens the settings window on its General tab.
        std::function<void()> showSettings;
        // The control bar's content (the control bar view when none) and the
        // onboarding window's content.
        std::function<QWidget*()> makeControlBarView;
        std::function<QWidget*()> makeOnboardingView;
        // Ends the application.
        std::function<void()> terminate;
    };

    static constexpr int maxRecentProjects = 5;
    static inline const QString onboardingPendingKey = QStringLiteral("kestrova.permissions.onboarding.pending");

    AppDelegate();
    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Application events.
    void applicationDidFinishLaunching();
    // The user started Kestrova again or clicked its tray icon; always true.
    bool applicationShouldHandleReopen();
    void applicationDidBecomeActive();
    // Paths handed over by the desktop (at launch or by a later launch).
    void openURLs(const std::vector<std::filesystem::path>& urls);
    bool openFile(const QString& path);

    // The permissions gate: true when onboarding is shown (the caller stops),
    // false when everything is granted.
    bool showOnboardingIfNeeded();
    void showOnboardingWindow();
    // The once-only second half of start-up.
    void completeStartup();
    void toggleControlBar();
    void showControlBar();

    // Opening project packages.
    void openProjects(const std::vector<std::filesystem::path>& urls);
    void openProject(const std::filesystem::path& url);
    // The "Unable to open project" alert with the reason.
    void showOpenFailure(const QString& reason);

    // Menu actions.
    void onSelectSource();
    void onToggleRecording();
    void onTogglePause();
    void onShowControlBar();
    void onHideControlBar();
    void onToggleShowInDock();
    void onOpenLastProject();
    void onOpenProjectFromMenu(QAction* item);
    void onOpenProjects();
    void onOpenSettings();
    void onQuit();

    // Builds the tray icon and its menu; run once by completeStartup.
    void setupStatusItem();
    // Retitles, enables and hides the menu's items; run each time it opens.
    void updateStatusMenu();

    QWidget* controlBarWindow() const { return controlBarWindow_; }
    QWidget* onboardingWindow() const { return onboardingWindow_; }
    QSystemTrayIcon* statusItem() const { return statusItem_; }
    QMenu* statusMenu() const { return statusMenu_; }
    QAction* toggleRecordingItem() const { return toggleRecordingItem_; }
    QAction* togglePauseItem() const { return togglePauseItem_; }
    QAction* showControlBarItem() const { return showControlBarItem_; }
    QAction* hideControlBarItem() const { return hideControlBarItem_; }
    QAction* showInDockItem() const { return showInDockItem_; }
    QAction* projectsItem() const { return projectsItem_; }
    QAction* openLastProjectItem() const { return openLastProjectItem_; }
    const std::vector<QAction*>& recentProjectItems() const { return recentProjectItems_; }
    const std::vector<std::filesystem::path>& pendingOpenURLs() const { return pendingOpenURLs_; }
    bool didFinishLaunching() const { return didFinishLaunching_; }
    bool didCompletePermissions() const { return didCompletePermissions_; }

private:
    void onPermissionsOnboardingCompleted();
    void buildControlBarWindow();
    bool isRecording() const;
    bool controlBarIsVisible() const;
    void rebuildRecentProjectItems();

    Services services_;
    std::unique_ptr<RecorderLink> ownRecorder_;
    QPointer<QWidget> controlBarWindow_;
    QPointer<QWidget> onboardingWindow_;
    QSystemTrayIcon* statusItem_ = nullptr;
    QMenu* statusMenu_ = nullptr;
    QAction* toggleRecordingItem_ = nullptr;
    QAction* togglePauseItem_ = nullptr;
    QAction* showControlBarItem_ = nullptr;
    QAction* hideControlBarItem_ = nullptr;
    QAction* showInDockItem_ = nullptr;
    QAction* projectsItem_ = nullptr;
    QAction* openLastProjectItem_ = nullptr;
    QAction* recentProjectsHeading_ = nullptr;
    std::vector<QAction*> recentProjectItems_;
    // Whether the first item reads "Select Source to Record…" since the menu
    // last opened.
    bool firstItemSelectsSource_ = true;
    std::vector<std::filesystem::path> pendingOpenURLs_;
    bool didFinishLaunching_ = false;
    bool didCompletePermissions_ = false;
};

}  // namespace kestrova
