/*
 * Wires up the delegate's services and runs start-up in two halves around a permissions gate. The
 * constructor replaces each empty service with the application's own. When launching finishes,
 * showOnboardingIfNeeded either shows the onboarding window and marks onboarding pending in user
 * defaults, or lets completeStartup run at once. Otherwise completeStartup waits for the
 * completion notification and then runs only once. It builds the control bar and the tray icon,
 * asks the recorder to recover an interrupted recording, starts the hot keys and opens any paths
 * queued earlier. Reopen, activation and toggle requests go through the same gate before the
 * control bar is shown.
 */
#include "app_shell/app_delegate.h"

#include "app_shell/coordinator_recorder_link.h"
#include "app_shell/onboarding_window.h"
#include "app_shell/recorder_link.h"
#include "capture/hot_key_manager.h"
#include "capture/permissions_onboarding_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/log.h"
#include "platform/core/notification_center.h"
#include "platform/core/user_defaults.h"
#include "platform/shell/activation_policy.h"
#include "platform/shell/window_activation.h"
#include "platform/shell/window_shape.h"
#include "recording/recording_coordinator.h"
#include "records/app_preferences.h"
#include "recorder_ui/control_bar_view.h"
#include "recorder_ui/editor_window_manager.h"
#include "settings/permissions_onboarding_view.h"
#include "settings/settings_window_manager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The control bar window's fixed size. The rounded outline in buildControlBarWindow is drawn from
// this same size, so the two stay matched.
constexpr QSize controlBarSize{380, 44};
// Pixels between the top of the primary screen's available area and the control bar.
constexpr int controlBarTopGap = 20;

}  // namespace

// Forwards all-empty services, so every service falls back to the application's own.
AppDelegate::AppDelegate() : AppDelegate(Services{}) {}

AppDelegate::AppDelegate(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    // The preferences ask for a taskbar presence; the windows get it here.
    connect(&AppPreferences::shared(), &AppPreferences::dockIconVisibilityRequested, this, [](bool visible) {
        // Turns the requested visibility into the platform's activation policy: regular when
        // visible, accessory otherwise.
        platform::setActivationPolicy(visible ? platform::ActivationPolicy::regular
                                              : platform::ActivationPolicy::accessory);
    });
    // Later calls dereference services_.permissions without checking, so it must be filled here
    // when none was given.
    if (services_.permissions == nullptr) services_.permissions = &PermissionsOnboardingManager::shared();
    if (services_.recorder == nullptr) {
        // The delegate owns this default link, and ownRecorder_ keeps it alive as long as
        // services_.recorder points at it.
        ownRecorder_ = std::make_unique<CoordinatorRecorderLink>(RecordingCoordinator::shared());
        services_.recorder = ownRecorder_.get();
    }
    // Only completeStartup calls this, so hot keys are not started before the permissions gate has
    // passed.
    if (!services_.startHotKeys) {
        services_.startHotKeys = [this] {
            HotKeyManager& hotKeys = HotKeyManager::shared();
            hotKeys.setRecordingStateProvider([this] { return isRecording(); });
            // Start or stop pressed while nothing records: the gate first,
            // then the control bar in front of the command.
            hotKeys.setControlBarPresenter([this] {
                if (!showOnboardingIfNeeded()) showControlBar();
            });
            hotKeys.start();
        };
    }
    if (!services_.showSettings) {
        services_.showSettings = [] { SettingsWindowManager::shared().show(AppSettingsTab::general); };
    }
    if (!services_.makeControlBarView) services_.makeControlBarView = [] { return new ControlBarView; };
    // Reads services_.permissions when called, so it uses whichever manager the line above settled
    // on.
    if (!services_.makeOnboardingView) {
        services_.makeOnboardingView = [this] { return new PermissionsOnboardingView(*services_.permissions); };
    }
    if (!services_.terminate) {
        services_.terminate = [] {
            // Quits only if closeEditorWindows returns true; otherwise the application keeps
            // running.
            if (EditorWindowManager::closeEditorWindows()) QCoreApplication::quit();
        };
    }
}

// The tray icon and menu have no parent, so they are deleted here. The windows are QPointers, so
// data() is null once they are destroyed, and deleting null does nothing.
AppDelegate::~AppDelegate() {
    delete statusItem_;
    delete statusMenu_;
    delete controlBarWindow_.data();
    delete onboardingWindow_.data();
}

// Setting this flag stops openURLs from queueing paths.
void AppDelegate::applicationDidFinishLaunching() {
    didFinishLaunching_ = true;
    AppPreferences::shared().applyDockIconVisibility(false);
    services_.permissions->refreshStatus();
    auto& notifications = platform::NotificationCenter::shared();
    // Both observers are registered before the gate runs, so a completion posted from the
    // onboarding window reaches onPermissionsOnboardingCompleted.
    notifications.observe(commands::permissionsOnboardingCompleted, this,
                          [this](const QVariantMap&) { onPermissionsOnboardingCompleted(); });
    notifications.observe(commands::permissionsOnboardingRequest, this,
                          [this](const QVariantMap&) { showOnboardingIfNeeded(); });
    // With every permission granted, start-up completes now; otherwise it waits for the completion
    // notification.
    if (!showOnboardingIfNeeded()) completeStartup();
}

bool AppDelegate::applicationShouldHandleReopen() {
    if (!showOnboardingIfNeeded()) showControlBar();
    return true;
}

void AppDelegate::applicationDidBecomeActive() {
    // The gate is checked only while nothing records.
    if (!isRecording()) showOnboardingIfNeeded();
}

void AppDelegate::onPermissionsOnboardingCompleted() {
    platform::UserDefaults::shared().setBool(onboardingPendingKey, false);
    if (onboardingWindow_) {
        // Dropped, not closed: closing it means quitting.
        onboardingWindow_->hide();
        // Hidden first so it vanishes at once; deleteLater frees it after control returns to the
        // event loop.
        onboardingWindow_->deleteLater();
    }
    // Cleared now, because the QPointer stays set until deleteLater runs. A later failed gate
    // check therefore builds a new window.
    onboardingWindow_ = nullptr;
    AppPreferences::shared().applyDockIconVisibility(false);
    // completeStartup ignores repeats, so a second completion notification adds nothing.
    completeStartup();
}

// Example: a permission is missing, so pending is set, the taskbar presence is requested, the
// window is shown and the result is true. Or everything is granted while pending is true, so
// pending is cleared and the result is false.
bool AppDelegate::showOnboardingIfNeeded() {
    PermissionsOnboardingManager& permissions = *services_.permissions;
    platform::UserDefaults& defaults = platform::UserDefaults::shared();
    permissions.refreshStatus();
    const bool granted = permissions.allPermissionsGranted();
    // A key that is absent reads as not pending.
    const bool pending = defaults.boolValue(onboardingPendingKey).value_or(false);
    if (!granted) {
        defaults.setBool(onboardingPendingKey, true);
        permissions.refreshStatus();
        AppPreferences::shared().applyDockIconVisibility(true);
        showOnboardingWindow();
        return true;
    }
    if (pending) defaults.setBool(onboardingPendingKey, false);
    return false;
}

void AppDelegate::showOnboardingWindow() {
    if (!onboardingWindow_) {
        // Only one onboarding window exists at a time. Its quit callback runs onQuit, so closing
        // it ends the application.
        auto* window = new OnboardingWindow(services_.makeOnboardingView(), [this] { onQuit(); });
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            // Centres the window on the primary screen's available area; with no primary screen it
            // stays where Qt placed it.
            window->move(available.x() + (available.width() - window->width()) / 2,
                         available.y() + (available.height() - window->height()) / 2);
        }
        onboardingWindow_ = window;
    }
    platform::bringToFront(onboardingWindow_);
}

void AppDelegate::completeStartup() {
    // Makes the second half of start-up run once, however many paths call it.
    if (didCompletePermissions_) return;
    didCompletePermissions_ = true;
    buildControlBarWindow();
    platform::bringToFront(controlBarWindow_);
    setupStatusItem();
    // The recorder is asked to recover before the hot keys start.
    services_.recorder->recoverInterruptedRecordingIfNeeded();
    platform::NotificationCenter::shared().observe(commands::statusBarToggleControlBar, this,
                                                   [this](const QVariantMap&) { toggleControlBar(); });
    services_.startHotKeys();
    if (!pendingOpenURLs_.empty()) {
        // The queue is taken whole and left empty before any project opens.
        const std::vector<std::filesystem::path> urls = std::exchange(pendingOpenURLs_, {});
        openProjects(urls);
    }
}

void AppDelegate::buildControlBarWindow() {
    // Has no parent, so the destructor deletes it; the flags give a floating, frameless,
    // always-on-top bar.
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                            Qt::NoDropShadowWindowHint);
    window->setObjectName(QStringLiteral("controlBarWindow"));
    window->setWindowTitle(QStringLiteral("Kestrova"));
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setFixedSize(controlBarSize);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(services_.makeControlBarView());

    QPainterPath outline;
    // Shaped as a rounded rectangle the size of the window, using the view's corner radius.
    outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(controlBarSize)), ControlBarView::cornerRadius,
                           ControlBarView::cornerRadius);
    platform::shapeTranslucentWindow(*window, outline);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        // Example: an available area at 0,0 of 1920×1080 puts the bar at x = (1920 − 380) / 2 =
        // 770, y = 20.
        window->move(visible.x() + (visible.width() - controlBarSize.width()) / 2, visible.y() + controlBarTopGap);
    }
    controlBarWindow_ = window;
}

void AppDelegate::showControlBar() {
    // Before start-up completes there is no bar, so the active window, if there is one, is raised
    // instead.
    if (controlBarWindow_) {
        platform::bringToFront(controlBarWindow_);
    } else if (QWidget* active = QApplication::activeWindow()) {
        active->raise();
    }
}

void AppDelegate::toggleControlBar() {
    // A visible bar is hidden without consulting the gate; a hidden or missing bar is shown only
    // if the gate passes.
    if (controlBarIsVisible()) {
        controlBarWindow_->hide();
        return;
    }
    if (!showOnboardingIfNeeded()) showControlBar();
}

// False when the bar was never built or has been destroyed, since the QPointer is then null.
bool AppDelegate::controlBarIsVisible() const { return controlBarWindow_ && controlBarWindow_->isVisible(); }

bool AppDelegate::isRecording() const { return services_.recorder->isRecording(); }

}  // namespace kestrova
