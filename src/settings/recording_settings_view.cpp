/*
 * Builds the Recording settings tab and keeps it in step with two stores: the countdown and the
 * highlight toggle live in the shared preferences, while the aspect ratio lives in the shared
 * application state's recording settings. Each control writes its store as soon as the user
 * changes it. Changes coming back from either store are shown with signals blocked, so showing
 * them never writes back. A change of ratio is saved to disk only while the tab is visible.
 */
#include "settings/recording_settings_view.h"

#include "records/app_preferences.h"
#include "records/app_state.h"

#include <QCheckBox>
#include <QComboBox>

namespace kestrova {

RecordingAppSettingsView::RecordingAppSettingsView(QWidget* parent)
    : SettingsForm(QStringLiteral("Recording"), parent),
      shownRatio_(AppState::shared().settings().captureAspectRatio) {
    AppPreferences& preferences = AppPreferences::shared();
    AppState& appState = AppState::shared();

    addSection(QStringLiteral("Countdown"));
    countdown_ = addPicker(QStringLiteral("Countdown Before Recording"),
                           {{QStringLiteral("No Countdown"), int(CountdownOption::none)},
                            {QStringLiteral("1 second"), int(CountdownOption::oneSecond)},
                            {QStringLiteral("2 seconds"), int(CountdownOption::twoSeconds)},
                            {QStringLiteral("3 seconds"), int(CountdownOption::threeSeconds)}});
    connect(countdown_, &QComboBox::currentIndexChanged, this, [this, &preferences] {
        preferences.setRecordingCountdown(CountdownOption(countdown_->currentData().toInt()));
    });

    addSection(QStringLiteral("Aspect Ratio"));
    aspectRatio_ = addPicker(QStringLiteral("Aspect Ratio"), enumOptions<CaptureAspectRatio>());
    // Copies the whole settings value and changes only the ratio, so the other recording settings
    // are kept when it is set back.
    connect(aspectRatio_, &QComboBox::currentIndexChanged, this, [this, &appState] {
        RecordingSettings settings = appState.settings();
        settings.captureAspectRatio = CaptureAspectRatio(aspectRatio_->currentData().toInt());
        appState.setSettings(settings);
    });

    addSection(QStringLiteral("Recording Behavior"));
    highlight_ = addToggle(QStringLiteral("Highlight Recorded Area During Recording"),
                           QStringLiteral("Shows a visible border around the area being recorded"));
    connect(highlight_, &QCheckBox::toggled, this, [&preferences](bool on) { preferences.setHighlightRecordedArea(on); });

    connect(&preferences, &AppPreferences::changed, this, &RecordingAppSettingsView::refresh);
    connect(&appState, &AppState::settingsChanged, this, &RecordingAppSettingsView::onSettingsChanged);
    // Fills the controls once; after that they follow the stores' signals.
    refresh();
}

void RecordingAppSettingsView::refresh() {
    select(countdown_, int(AppPreferences::shared().recordingCountdown()));
    select(aspectRatio_, int(AppState::shared().settings().captureAspectRatio));
    setChecked(highlight_, AppPreferences::shared().highlightRecordedArea());
}

void RecordingAppSettingsView::onSettingsChanged() {
    const RecordingSettings& settings = AppState::shared().settings();
    select(aspectRatio_, int(settings.captureAspectRatio));
    // If the ratio is unchanged, for example when another field of the settings changed, only the
    // picker is refreshed and nothing is saved.
    if (settings.captureAspectRatio == shownRatio_) return;
    shownRatio_ = settings.captureAspectRatio;
    // The shown ratio is updated even while hidden, so a change made while the tab is off screen
    // is not saved later either.
    if (isVisible()) settings.save();
}

}  // namespace kestrova
