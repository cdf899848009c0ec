/*
 * Builds the Shortcuts settings page from a fixed table that pairs each row's label with a getter
 * and a setter on AppPreferences. The constructor creates one AppShortcutRow per table entry,
 * keeps them in rows_, and adds a help section whose smaller caption and reset button sit in one
 * vertical layout. The reset button calls resetToDefaults, which writes
 * AppPreferences::defaultShortcuts() through the same setters by position, so the table and the
 * defaults list must stay in the same order.
 */
#include "settings/shortcuts_settings_view.h"

#include "records/app_preferences.h"
#include "settings/app_shortcut_row.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// One table entry: the text shown for the row and the member-function pointers the row uses to
// read and write its preference.
struct ShortcutBinding {
    const char* label;
    AppShortcutRow::Getter shortcut;
    AppShortcutRow::Setter setShortcut;
};

// In the order of AppPreferences::defaultShortcuts().
constexpr ShortcutBinding bindings[] = {
    {"Start/Stop Recording", &AppPreferences::startStopRecordingShortcut,
     &AppPreferences::setStartStopRecordingShortcut},
    {"Pause/Resume Recording", &AppPreferences::pauseResumeRecordingShortcut,
     &AppPreferences::setPauseResumeRecordingShortcut},
    {"Cancel Recording", &AppPreferences::cancelRecordingShortcut, &AppPreferences::setCancelRecordingShortcut},
    {"Toggle Control Bar", &AppPreferences::toggleControlBarShortcut, &AppPreferences::setToggleControlBarShortcut},
};

}  // namespace

ShortcutsAppSettingsView::ShortcutsAppSettingsView(QWidget* parent)
    : SettingsForm(QStringLiteral("Shortcuts"), parent) {
    addSection(QStringLiteral("Recording Shortcuts"));
    // Rows appear in table order; each is parented to this view and also kept in rows_ so rows()
    // can hand them out.
    for (const ShortcutBinding& binding : bindings) {
        auto* row = new AppShortcutRow(QString::fromUtf8(binding.label), binding.shortcut, binding.setShortcut, this);
        rows_.push_back(row);
        addRow(row);
    }

    addSection(QStringLiteral("Help"));
    auto* help = new QVBoxLayout;
    help->setSpacing(8);
    auto* hint = new QLabel(
        QStringLiteral("To change a shortcut, click the shortcut field and press your desired key combination."), this);
    hint->setWordWrap(true);
    // The caption font is 85% of the label's own size, so 13 pt becomes about 11 pt; the reset
    // button reuses it so the two match.
    QFont caption = hint->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    hint->setFont(caption);
    setSecondaryColor(hint);
    auto* reset = new QPushButton(QStringLiteral("Reset to Defaults"), this);
    reset->setFont(caption);
    connect(reset, &QPushButton::clicked, this, &ShortcutsAppSettingsView::resetToDefaults);
    help->addWidget(hint);
    help->addWidget(reset, 0, Qt::AlignLeft);
    addRow(help);
}

void ShortcutsAppSettingsView::resetToDefaults() {
    AppPreferences& preferences = AppPreferences::shared();
    const auto& defaults = AppPreferences::defaultShortcuts();
    // Pairs defaults[i] with bindings[i] by index, calling each setter through its member-function
    // pointer on the shared preferences object.
    for (size_t i = 0; i < defaults.size(); ++i) (preferences.*bindings[i].setShortcut)(defaults[i]);
}

}  // namespace kestrova
