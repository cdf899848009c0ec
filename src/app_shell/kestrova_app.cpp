/*
 * Starts the Qt application, keeps one process per user through a single-instance channel, and
 * routes launch paths into the AppDelegate. main turns the launch arguments into absolute paths
 * and tries to listen on the channel. If another instance takes the paths, this launch exits.
 * Otherwise main wires the settings presenter and the recording highlight, connects later launches
 * and activation to the delegate, hands over the initial paths, and schedules
 * applicationDidFinishLaunching for the first turn of the event loop.
 */
#include "app_shell/kestrova_app.h"

#include "app_shell/app_delegate.h"
#include "platform/core/log.h"
#include "platform/shell/single_instance_channel.h"
#include "recorder_ui/control_bar_options_menu_button.h"
#include "recorder_ui/recording_highlight_window_manager.h"
#include "recording/recording_coordinator.h"
#include "settings/settings_window_manager.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace kestrova {

QStringList KestrovaApp::launchPaths(const QStringList& arguments, const QString& workingDirectory) {
    QStringList paths;
    const QDir base(workingDirectory);
    // Index 0 is the program itself and empty arguments are skipped. Launched from /tmp/work with
    // "./x/../a.mp4", this gives /tmp/work/a.mp4 once cleanPath folds the dots.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].isEmpty()) continue;
        paths.append(QDir::cleanPath(base.absoluteFilePath(arguments[i])));
    }
    return paths;
}

std::vector<std::filesystem::path> KestrovaApp::toURLs(const QStringList& paths) {
    std::vector<std::filesystem::path> urls;
    for (const QString& path : paths) urls.emplace_back(path.toStdString());
    return urls;
}

void KestrovaApp::acceptLaterLaunches(platform::SingleInstanceChannel& channel, AppDelegate& delegate) {
    QObject::connect(&channel, &platform::SingleInstanceChannel::received, &delegate,
                     [&delegate](const QStringList& paths) {
                         // A later launch with no paths counts as a reopen of the running app
                         // rather than an empty open.
                         if (paths.isEmpty()) {
                             delegate.applicationShouldHandleReopen();
                         } else {
                             delegate.openURLs(toURLs(paths));
                         }
                     });
}

int KestrovaApp::main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QApplication::setDesktopFileName(QStringLiteral("kestrova"));
    // Kestrova lives in the tray and its control bar: closing the last window
    // does not quit.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList paths = launchPaths(QApplication::arguments(), QDir::currentPath());
    const QString socketName = platform::SingleInstanceChannel::defaultSocketName();
    platform::SingleInstanceChannel channel(socketName);
    // When listening fails, the paths are offered to a running instance. If it accepts them, this
    // launch ends with status 0; if it does not answer, this process keeps running anyway.
    if (!channel.listen()) {
        if (platform::SingleInstanceChannel::sendToRunningInstance(socketName, paths)) return 0;
        platform::logLine(QStringLiteral("Warning: Kestrova is already running but did not answer; starting anyway."));
    }

    // The control bar's options menu opens the settings on their General tab.
    ControlBarOptionsMenuButton::setSettingsPresenter(
        [] { SettingsWindowManager::shared().show(AppSettingsTab::general); });
    // The recorded area is outlined on screen while recording.
    RecordingCoordinator::shared().setHighlight(&RecordingHighlightWindowManager::shared());

    // The delegate lives on main's stack until exec returns, so the lambdas that capture it by
    // reference stay valid while events are delivered.
    AppDelegate delegate;
    KestrovaApp::acceptLaterLaunches(channel, delegate);
    // Documents handed over at launch wait until start-up has completed.
    delegate.openURLs(toURLs(paths));
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) delegate.applicationDidBecomeActive();
                     });
    // A zero-delay single shot runs inside exec, so applicationDidFinishLaunching comes after the
    // launch paths were already handed to the delegate.
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });
    return application.exec();
}

}  // namespace kestrova
