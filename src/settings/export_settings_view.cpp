/*
 * Builds the Export tab on SettingsForm: three pickers, a folder row and a toggle. Each control
 * calls its AppPreferences setter as soon as it changes. refresh reads every value back from the
 * shared preferences whenever they announce a change. The quality and format pickers carry enum
 * values as data, while the frame-rate picker carries frames per second.
 */
#include "settings/export_settings_view.h"

#include "records/app_preferences.h"
#include "settings/abbreviated_path.h"
#include "settings/elided_path_label.h"

#include <QCheckBox>
#include <QComboBox>

namespace kestrova {

namespace {

// The settings offer three of the export frame rates.
QList<std::pair<QString, int>> frameRateOptions() {
    // Each option pairs a label such as "30 FPS" with the number of frames per second, which
    // becomes the picker's item data.
    QList<std::pair<QString, int>> options;
    for (ExportFrameRate rate : {ExportFrameRate::fps24, ExportFrameRate::fps30, ExportFrameRate::fps60}) {
        options.append({QStringLiteral("%1 FPS").arg(framesPerSecond(rate)), framesPerSecond(rate)});
    }
    return options;
}

}  // namespace

ExportAppSettingsView::ExportAppSettingsView(ProjectFolderAuthorization::FolderPanel folderPanel, QWidget* parent)
    : SettingsForm(QStringLiteral("Export"), parent), folderPanel_(std::move(folderPanel)) {
    AppPreferences& preferences = AppPreferences::shared();

    addSection(QStringLiteral("Default Export Settings"));
    quality_ = addPicker(QStringLiteral("Default Quality"), enumOptions<ExportQualityOption>());
    connect(quality_, &QComboBox::currentIndexChanged, this, [this, &preferences] {
        preferences.setDefaultExportQuality(ExportQualityOption(quality_->currentData().toInt()));
    });
    format_ = addPicker(QStringLiteral("Default Format"), enumOptions<ExportFormatOption>());
    connect(format_, &QComboBox::currentIndexChanged, this, [this, &preferences] {
        preferences.setDefaultExportFormat(ExportFormatOption(format_->currentData().toInt()));
    });
    frameRate_ = addPicker(QStringLiteral("Default Frame Rate"), frameRateOptions());
    connect(frameRate_, &QComboBox::currentIndexChanged, this, [this, &preferences] {
        preferences.setDefaultExportFrameRate(ExportFrameRate(frameRate_->currentData().toInt()));
    });

    addSection(QStringLiteral("Export Location"));
    exportDirectory_ = addFolderRow(QStringLiteral("Export Directory"), [this] { chooseExportDirectory(); });
    autoOpen_ = addToggle(QStringLiteral("Auto-open Exported File"),
                          QStringLiteral("Automatically opens the exported file in the file manager after export"));
    connect(autoOpen_, &QCheckBox::toggled, this, [&preferences](bool on) { preferences.setAutoOpenExportedFile(on); });

    // Any change to the shared preferences, including one made by these controls, runs refresh for
    // every control.
    connect(&preferences, &AppPreferences::changed, this, &ExportAppSettingsView::refresh);
    refresh();
}

void ExportAppSettingsView::refresh() {
    const AppPreferences& preferences = AppPreferences::shared();
    select(quality_, int(preferences.defaultExportQuality()));
    select(format_, int(preferences.defaultExportFormat()));
    // Selected by frames per second, the same number this picker's options carry as data.
    select(frameRate_, framesPerSecond(preferences.defaultExportFrameRate()));
    // Only the abbreviated form is shown, e.g. ".../Exports/Final".
    exportDirectory_->setText(abbreviatedPath(preferences.defaultExportDirectory()));
    setChecked(autoOpen_, preferences.autoOpenExportedFile());
}

void ExportAppSettingsView::chooseExportDirectory() {
    // Unlike the projects-folder request, this one passes no folder in its last field.
    const FolderAccessRequest request{QString(), QStringLiteral("Choose"),
                                      QStringLiteral("Select the default export directory"), {}};
    // A cancelled panel yields no path and leaves the preference unchanged.
    if (const std::optional<std::filesystem::path> chosen = folderPanel_(request)) {
        AppPreferences& preferences = AppPreferences::shared();
        preferences.setDefaultExportDirectory(QString::fromStdString(chosen->string()));
        // This action saves right after setting the directory, whereas the pickers and the toggle
        // only call their setters.
        preferences.save();
    }
}

}  // namespace kestrova
