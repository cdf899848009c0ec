/*
 * Drives the Recording and Export tabs of the settings window through their own widgets, then
 * checks what each change leaves in user defaults, in the shared AppState and in the controls
 * shown. Each test owns a SettingsFixture, so it starts from a first-run home, and the folder
 * panel answers from the fixture instead of appearing. The recording test checks that the
 * RecordingSettings entry is written only once the aspect ratio really differs, and that a change
 * pushed through AppState reaches both storage and the picker. The export test covers the pickers,
 * a stored frame rate the list does not offer, the auto-open box and the directory button.
 */
#include "platform/core/user_defaults.h"
#include "records/app_preferences.h"
#include "records/app_state.h"
#include "settings/elided_path_label.h"
#include "settings_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::control;
using testing::itemTexts;

// The fixture is declared first, so its constructor, which reloads preferences and settings under
// the private home, has run before `defaults` is bound.
struct TabTest : ::testing::Test {
    testing::SettingsFixture fixture;
    platform::UserDefaults& defaults = platform::UserDefaults::shared();

    // The aspect ratio stored with the recording settings, if any are stored.
    std::optional<CaptureAspectRatio> storedAspectRatio() const {
        // The raw key is checked first so that an unwritten entry reads as nullopt rather than as
        // whatever load() returns.
        const auto data = defaults.dataValue("RecordingSettings");
        if (!data) return std::nullopt;
        return RecordingSettings::load().captureAspectRatio;
    }
};

TEST_F(TabTest, RecordingTabSavesTheSettingsOnlyWhenTheAspectRatioChanges) {
    QWidget* tab = fixture.show(AppSettingsTab::recording);
    QComboBox* countdown = control<QComboBox>(tab, "Countdown Before Recording");
    QComboBox* aspect = control<QComboBox>(tab, "Aspect Ratio");
    QCheckBox* highlight = control<QCheckBox>(tab, "Highlight Recorded Area During Recording");
    ASSERT_TRUE(countdown && aspect && highlight);
    EXPECT_EQ(itemTexts(countdown), (QStringList{"No Countdown", "1 second", "2 seconds", "3 seconds"}));
    EXPECT_EQ(itemTexts(aspect), (QStringList{"Original", "16:9", "9:16", "4:3", "1:1", "21:9"}));
    EXPECT_EQ(highlight->toolTip(), "Shows a visible border around the area being recorded");

    // In this list the index equals the seconds: index 3 is "3 seconds", which is stored as the
    // integer 3.
    countdown->setCurrentIndex(3);
    EXPECT_EQ(defaults.integerValue("recordingCountdown"), 3);
    // On a first run the box starts unchecked, so one click stores true.
    QTest::mouseClick(highlight, Qt::LeftButton);
    EXPECT_EQ(defaults.boolValue("highlightRecordedArea"), true);

    // Showing the tab stored nothing; the same ratio again stores nothing.
    EXPECT_EQ(storedAspectRatio(), std::nullopt);
    // Index 0 is "Original", the ratio already shown. Choosing it again must not create the entry.
    aspect->setCurrentIndex(0);
    EXPECT_EQ(storedAspectRatio(), std::nullopt);

    RecordingSettings before = AppState::shared().settings();
    // Index 4 is "1:1" in the list checked above.
    aspect->setCurrentIndex(4);
    EXPECT_EQ(AppState::shared().settings().captureAspectRatio, CaptureAspectRatio::ratio1x1);
    EXPECT_EQ(storedAspectRatio(), CaptureAspectRatio::ratio1x1);
    before.captureAspectRatio = CaptureAspectRatio::ratio1x1;
    EXPECT_EQ(RecordingSettings::load().toJson(), before.toJson()) << "the other fields as they stood";

    // A change made elsewhere while the tab shows is saved too, and shown.
    RecordingSettings elsewhere = AppState::shared().settings();
    elsewhere.captureAspectRatio = CaptureAspectRatio::ratio4x3;
    // setSettings is the path a change from outside the tab takes. The tab must both persist it
    // and move its picker to "4:3".
    AppState::shared().setSettings(elsewhere);
    EXPECT_EQ(storedAspectRatio(), CaptureAspectRatio::ratio4x3);
    EXPECT_EQ(aspect->currentText(), "4:3");
}

TEST_F(TabTest, ExportTabOffersThreeFrameRatesAndChoosesTheFolder) {
    defaults.setInteger("defaultExportFrameRate", 15);
    QWidget* tab = fixture.show(AppSettingsTab::export_);
    QComboBox* quality = control<QComboBox>(tab, "Default Quality");
    QComboBox* format = control<QComboBox>(tab, "Default Format");
    QComboBox* rate = control<QComboBox>(tab, "Default Frame Rate");
    ASSERT_TRUE(quality && format && rate);
    EXPECT_EQ(itemTexts(quality), (QStringList{"Original", "High (4K)", "Medium (1080p)", "Low (720p)"}));
    EXPECT_EQ(itemTexts(format), (QStringList{"MOV", "MP4", "GIF"}));
    EXPECT_EQ(itemTexts(rate), (QStringList{"24 FPS", "30 FPS", "60 FPS"}));
    EXPECT_EQ(rate->currentText(), "30 FPS");
    EXPECT_EQ(format->currentText(), "MP4");

    // Index 2 is "60 FPS", and it is stored as the rate 60, not as the index. Format and quality
    // below are stored as their shown texts.
    rate->setCurrentIndex(2);
    EXPECT_EQ(defaults.integerValue("defaultExportFrameRate"), 60);
    format->setCurrentIndex(2);
    EXPECT_EQ(defaults.stringValue("defaultExportFormat"), "GIF");
    quality->setCurrentIndex(1);
    EXPECT_EQ(defaults.stringValue("defaultExportQuality"), "High (4K)");

    QCheckBox* autoOpen = control<QCheckBox>(tab, "Auto-open Exported File");
    ASSERT_NE(autoOpen, nullptr);
    // Auto-open starts checked on a first run, so one click stores false.
    EXPECT_TRUE(autoOpen->isChecked());
    QTest::mouseClick(autoOpen, Qt::LeftButton);
    EXPECT_EQ(defaults.boolValue("autoOpenExportedFile"), false);

    // The folder panel: cancelled keeps the folder, a choice is stored.
    ElidedPathLabel* folder = control<ElidedPathLabel>(tab, "Export Directory");
    const QString before = AppPreferences::shared().defaultExportDirectory();
    // `chosen` is still empty, so the scripted panel returns nullopt, which acts as a cancel. The
    // request is still recorded.
    QTest::mouseClick(control<QPushButton>(tab, "Export Directory"), Qt::LeftButton);
    ASSERT_EQ(fixture.requests.size(), 1u);
    EXPECT_EQ(fixture.requests[0].prompt, "Choose");
    EXPECT_EQ(fixture.requests[0].message, "Select the default export directory");
    EXPECT_TRUE(fixture.requests[0].startFolder.empty());
    EXPECT_EQ(AppPreferences::shared().defaultExportDirectory(), before);

    // The panel now returns this path. It is stored as given and shown in full, because it has
    // only two components.
    fixture.chosen = "/Volumes/Exports";
    QTest::mouseClick(control<QPushButton>(tab, "Export Directory"), Qt::LeftButton);
    EXPECT_EQ(defaults.stringValue("defaultExportDirectory"), "/Volumes/Exports");
    EXPECT_EQ(folder->text(), "/Volumes/Exports");
    fixture.chosen = "/Volumes/Exports/Clients/2024";
    // A deeper path is shown as "..." plus its last two components, and the label gets no tooltip
    // holding the full path.
    QTest::mouseClick(control<QPushButton>(tab, "Export Directory"), Qt::LeftButton);
    EXPECT_EQ(folder->text(), ".../Clients/2024");
    EXPECT_TRUE(folder->toolTip().isEmpty());
}

}  // namespace
}  // namespace kestrova
