/*
 * Builds the General tab on SettingsForm: a language picker, three toggles, a projects-folder row
 * and a static About block. Each control writes through AppPreferences, and refresh reads all
 * values back whenever the preferences change. Choosing a projects folder does not set the
 * preference directly; the chosen folder goes to ProjectFolderAuthorization. Each time the tab is
 * shown, a zero-delay timer asks the preferences to normalise the stored projects location.
 */
#include "settings/general_settings_view.h"

#include "records/app_preferences.h"
#include "settings/abbreviated_path.h"
#include "settings/elided_path_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrova {

GeneralAppSettingsView::GeneralAppSettingsView(ProjectFolderAuthorization::FolderPanel folderPanel, QWidget* parent)
    : SettingsForm(QStringLiteral("General"), parent), folderPanel_(std::move(folderPanel)) {
    AppPreferences& preferences = AppPreferences::shared();

    addSection(QStringLiteral("General"));
    language_ = addPicker(QStringLiteral("Language"), enumOptions<AppLanguage>());
    connect(language_, &QComboBox::currentIndexChanged, this, [this, &preferences] {
        preferences.setAppLanguage(AppLanguage(language_->currentData().toInt()));
    });
    launchAtLogin_ = addToggle(QStringLiteral("Launch at Login"));
    connect(launchAtLogin_, &QCheckBox::toggled, this, [&preferences](bool on) { preferences.setLaunchAtLogin(on); });
    showInDock_ = addToggle(QStringLiteral("Show in Taskbar"));
    // Unlike the other toggles, this one also saves and then applies the taskbar visibility at
    // once.
    connect(showInDock_, &QCheckBox::toggled, this, [&preferences](bool on) {
        preferences.setShowInDock(on);
        preferences.save();
        preferences.applyDockIconVisibility(false);
    });
    checkForUpdates_ = addToggle(QStringLiteral("Check for Updates Automatically"));
    connect(checkForUpdates_, &QCheckBox::toggled, this,
            [&preferences](bool on) { preferences.setCheckForUpdatesAutomatically(on); });

    addSection(QStringLiteral("Storage"));
    projectsLocation_ = addFolderRow(QStringLiteral("Projects Location"), [this] { chooseProjectsLocation(); });
    // Capped at 200 pixels so long paths elide in the label instead of widening the form.
    projectsLocation_->setMaximumWidth(200);

    addSection(QStringLiteral("About"));
    auto* about = new QVBoxLayout;
    about->setContentsMargins(0, 8, 0, 8);
    about->setSpacing(8);
    auto* name = new QLabel(QStringLiteral("Kestrova"), this);
    QFont title = name->font();
    // 1.4 times the label's default size, so 13 pt becomes 18.2 pt.
    title.setPointSizeF(title.pointSizeF() * 1.4);
    title.setWeight(QFont::DemiBold);
    name->setFont(title);
    auto* version = new QLabel(QStringLiteral("Version 1.0.0"), this);
    setSecondaryColor(version);
    about->addWidget(name);
    about->addWidget(version);
    // The About block is a nested layout of two labels added as one row.
    addRow(about);

    connect(&preferences, &AppPreferences::changed, this, &GeneralAppSettingsView::refresh);
    refresh();
}

void GeneralAppSettingsView::refresh() {
    const AppPreferences& preferences = AppPreferences::shared();
    select(language_, int(preferences.appLanguage()));
    setChecked(launchAtLogin_, preferences.launchAtLogin());
    setChecked(showInDock_, preferences.showInDock());
    setChecked(checkForUpdates_, preferences.checkForUpdatesAutomatically());
    const QString location = preferences.defaultProjectSaveLocation();
    projectsLocation_->setText(abbreviatedPath(location));
    // The tooltip carries the full path, since the label shows only the abbreviated one.
    projectsLocation_->setToolTip(location);
}

void GeneralAppSettingsView::chooseProjectsLocation() {
    // toStdString gives the path as UTF-8.
    const std::filesystem::path current = AppPreferences::shared().defaultProjectSaveLocation().toStdString();
    const FolderAccessRequest request{QString(), QStringLiteral("Choose"),
                                      QStringLiteral("Select the default projects directory"), current.parent_path()};
    if (const std::optional<std::filesystem::path> chosen = folderPanel_(request)) {
        // The preference is not written here; the chosen folder goes to the shared authorization,
        // and the label follows through refresh when the preferences change.
        ProjectFolderAuthorization::shared().authorizeSelectedFolder(*chosen);
    }
}

void GeneralAppSettingsView::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    // Deferred with a zero timer, so normalisation runs from the event loop after the show event
    // has returned; any change it makes reaches the controls through refresh.
    QTimer::singleShot(0, this, [] { AppPreferences::shared().normalizeProjectSaveLocation(); });
}

}  // namespace kestrova
