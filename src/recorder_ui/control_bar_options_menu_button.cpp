/*
 * A transparent widget that opens a menu when the left button is released inside it. Each opening
 * builds a new menu from the current AppPreferences, so the check marks always show the stored
 * values. Each action changes one preference and saves it immediately. The settings action calls
 * one function held in a function-local static, which is set through setSettingsPresenter and
 * shared by every button. Every menu and submenu reports its show and hide to
 * CameraPreviewWindowManager as a begin/end pair.
 */
#include "recorder_ui/control_bar_options_menu_button.h"

#include "recorder_ui/camera_preview_window_manager.h"
#include "recorder_ui/editor_window_manager.h"
#include "recorder_ui/project_library_window_manager.h"
#include "records/app_preferences.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>

namespace kestrova {

namespace {

// One presenter is shared by all buttons. It stays empty until setSettingsPresenter runs, and
// until then showSettings does nothing.
std::function<void()>& settingsPresenter() {
    static std::function<void()> presenter;
    return presenter;
}

}  // namespace

ControlBarOptionsMenuButton::ControlBarOptionsMenuButton(AppPreferences& preferences, QWidget* parent)
    : QWidget(parent), preferences_(preferences) {
    setObjectName(QStringLiteral("optionsMenuButton"));
    setAttribute(Qt::WA_NoSystemBackground);
    setToolTip(tr("Options"));
}

void ControlBarOptionsMenuButton::setSettingsPresenter(std::function<void()> presenter) {
    settingsPresenter() = std::move(presenter);
}

// The begin and end calls come in pairs, once per show and hide. Watching the countdown submenu as
// well keeps the pair balanced while the pointer moves into the nested menu.
void ControlBarOptionsMenuButton::watch(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, [] { CameraPreviewWindowManager::shared().beginMenuInteraction(); });
    connect(menu, &QMenu::aboutToHide, [] { CameraPreviewWindowManager::shared().endMenuInteraction(); });
}

QMenu* ControlBarOptionsMenuButton::makeMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("optionsMenu"));
    QMenu* countdown = menu->addMenu(tr("Recording Countdown"));
    // The option and its title are paired in one table, so the order of the submenu's entries
    // follows this array.
    const std::pair<CountdownOption, QString> options[] = {{CountdownOption::none, tr("No Countdown")},
                                                           {CountdownOption::oneSecond, tr("1 second")},
                                                           {CountdownOption::twoSeconds, tr("2 seconds")},
                                                           {CountdownOption::threeSeconds, tr("3 seconds")}};
    for (const auto& [option, title] : options) {
        QAction* item = countdown->addAction(title);
        // The items are not in an exclusive QActionGroup. Exactly one tick shows only because the
        // menu is rebuilt from preferences every time it opens.
        item->setCheckable(true);
        item->setChecked(preferences_.recordingCountdown() == option);
        // The option is stored as a plain int so that selectCountdown's type check accepts it. The
        // lambda reads it back from the item when the item is triggered.
        item->setData(int(option));
        connect(item, &QAction::triggered, this, [this, item] { selectCountdown(item->data()); });
    }
    menu->addSeparator();
    QAction* highlight = menu->addAction(tr("Highlight Recorded Area"), this,
                                         &ControlBarOptionsMenuButton::toggleHighlightRecordedArea);
    highlight->setCheckable(true);
    highlight->setChecked(preferences_.highlightRecordedArea());
    QAction* autoZoom = menu->addAction(tr("Auto Zoom"), this, &ControlBarOptionsMenuButton::toggleAutoZoom);
    autoZoom->setCheckable(true);
    autoZoom->setChecked(preferences_.autoZoomEnabled());
    menu->addSeparator();
    // Without a tray the tray menu's way to the projects is here.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        menu->addAction(tr("Projects…"), this, &ControlBarOptionsMenuButton::showProjects);
    }
    menu->addAction(QIcon::fromTheme(QStringLiteral("preferences-system")), tr("Settings..."), this,
                    &ControlBarOptionsMenuButton::showSettings);
    menu->addSeparator();
    menu->addAction(QIcon::fromTheme(QStringLiteral("system-shutdown")), tr("Quit Kestrova"), this,
                    &ControlBarOptionsMenuButton::quit);
    watch(menu);
    watch(countdown);
    return menu;
}

// The menu lives only until it hides, so the next click builds a new one. It pops up 4 pixels
// below the button's bottom-left corner.
void ControlBarOptionsMenuButton::showMenu() {
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

void ControlBarOptionsMenuButton::mouseReleaseEvent(QMouseEvent* event) {
    // The release counts only inside the button's rect. Pressing and then dragging off the button
    // opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) showMenu();
}

// Anything that is not an int in 0..3 is ignored. For example, data 2 becomes CountdownOption(2)
// and is saved, while 7 or a string changes nothing.
void ControlBarOptionsMenuButton::selectCountdown(const QVariant& represented) {
    if (!represented.isValid() || represented.typeId() != QMetaType::Int) return;
    const int value = represented.toInt();
    if (value < 0 || value > 3) return;
    preferences_.setRecordingCountdown(CountdownOption(value));
    preferences_.save();
}

void ControlBarOptionsMenuButton::toggleHighlightRecordedArea() {
    preferences_.setHighlightRecordedArea(!preferences_.highlightRecordedArea());
    preferences_.save();
}

void ControlBarOptionsMenuButton::toggleAutoZoom() {
    preferences_.setAutoZoomEnabled(!preferences_.autoZoomEnabled());
    preferences_.save();
}

void ControlBarOptionsMenuButton::showSettings() {
    // Deferred to the next event-loop turn, so the presenter runs after the triggering menu action
    // has finished its own handling.
    QTimer::singleShot(0, [] {
        if (settingsPresenter()) settingsPresenter()();
    });
}

void ControlBarOptionsMenuButton::showProjects() { ProjectLibraryWindowManager::shared().show(); }

void ControlBarOptionsMenuButton::quit() {
    // Whether to quit is decided by closeEditorWindows: on false the application keeps running.
    if (EditorWindowManager::closeEditorWindows()) QCoreApplication::quit();
}

}  // namespace kestrova
