/*
 * Drives the general settings tab the way a user would, then checks both AppPreferences::shared()
 * and the values stored in UserDefaults::shared(). Each test opens the tab through
 * SettingsFixture, finds controls by their label with control<>, and clicks them with QTest or
 * changes preferences directly. The fixture also records folder-chooser requests and supplies the
 * answer set in `chosen`. Effects that arrive later, such as the taskbar request, a login item
 * failure or a rewritten path, are awaited with waitUntil or spinEventLoop rather than read right
 * after the click.
 */
#include "platform/core/user_defaults.h"
#include "records/app_preferences.h"
#include "settings/abbreviated_path.h"
#include "settings/elided_path_label.h"
#include "settings_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using testing::control;
using testing::itemTexts;

struct GeneralSettingsTest : ::testing::Test {
    testing::SettingsFixture fixture;
    // This is a reference to the shared store, so assertions read exactly the values the tab
    // writes.
    platform::UserDefaults& defaults = platform::UserDefaults::shared();
};

TEST_F(GeneralSettingsTest, ShowsThePreferencesAndTheAboutSection) {
    QWidget* tab = fixture.show(AppSettingsTab::general);
    QComboBox* language = control<QComboBox>(tab, "Language");
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(itemTexts(language), (QStringList{"System", "English", "简体中文", "日本語"}));
    EXPECT_EQ(language->currentText(), "System");
    // Index 2 is the third entry. The stored string is that entry's display text, not the enum's
    // name.
    language->setCurrentIndex(2);
    EXPECT_EQ(AppPreferences::shared().appLanguage(), AppLanguage::chinese);
    EXPECT_EQ(defaults.stringValue("appLanguage"), "简体中文");

    QCheckBox* updates = control<QCheckBox>(tab, "Check for Updates Automatically");
    ASSERT_NE(updates, nullptr);
    EXPECT_TRUE(updates->isChecked());
    QTest::mouseClick(updates, Qt::LeftButton);
    EXPECT_EQ(defaults.boolValue("checkForUpdatesAutomatically"), false);

    QStringList labels;
    // Labels are gathered from every QLabel in the tab, so the about section is found by its text
    // wherever it sits.
    for (QLabel* label : tab->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("Kestrova"));
    EXPECT_TRUE(labels.contains("Version 1.0.0"));

    // A change made elsewhere shows at once.
    AppPreferences::shared().setAppLanguage(AppLanguage::japanese);
    // The combo box follows a preference set in code, without any interaction with the widget.
    EXPECT_EQ(language->currentText(), "日本語");
}

TEST_F(GeneralSettingsTest, ShowInDockSavesThenAsksForTheTaskbarPresence) {
    QWidget* tab = fixture.show(AppSettingsTab::general);
    QCheckBox* dock = control<QCheckBox>(tab, "Show in Taskbar");
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(dock->isChecked());
    QSignalSpy requests(&AppPreferences::shared(), &AppPreferences::dockIconVisibilityRequested);

    QTest::mouseClick(dock, Qt::LeftButton);
    // The preference is stored synchronously by the click, while the request signal is only
    // awaited afterwards.
    EXPECT_EQ(defaults.boolValue("showInDock"), false);
    ASSERT_TRUE(testing::waitUntil([&] { return requests.count() == 1; }));
    // takeFirst empties the spy, so the next count == 1 check sees only the second emission.
    EXPECT_FALSE(requests.takeFirst().at(0).toBool());

    QTest::mouseClick(dock, Qt::LeftButton);
    EXPECT_EQ(defaults.boolValue("showInDock"), true);
    ASSERT_TRUE(testing::waitUntil([&] { return requests.count() == 1; }));
    EXPECT_TRUE(requests.takeFirst().at(0).toBool());
}

TEST_F(GeneralSettingsTest, ALoginItemThatCannotBeWrittenLeavesTheToggleOff) {
    // A file where the autostart folder would be: no entry can be written.
    const std::filesystem::path config = fixture.home.root() / "config";
    // The stream creates a plain file named autostart inside the fixture's config directory.
    std::ofstream(config / "autostart") << "not a folder";

    QWidget* tab = fixture.show(AppSettingsTab::general);
    testing::spinEventLoop(30ms);  // the start-up check of the login item
    QCheckBox* login = control<QCheckBox>(tab, "Launch at Login");
    ASSERT_NE(login, nullptr);
    ::testing::internal::CaptureStdout();
    QTest::mouseClick(login, Qt::LeftButton);
    // The click turns the preference on, and it then falls back to off once the write fails.
    EXPECT_TRUE(testing::waitUntil([&] { return !AppPreferences::shared().launchAtLogin(); }));
    testing::spinEventLoop(30ms);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Launch at login update failed: The autostart entry could not be written."),
              std::string::npos)
        << output;
    // Both the checkbox and the stored value end up false, not just the in-memory preference.
    EXPECT_FALSE(login->isChecked());
    EXPECT_EQ(defaults.boolValue("launchAtLogin"), false);
}

TEST_F(GeneralSettingsTest, ChoosingTheHomeFolderPutsProjectsInKestrovaProjects) {
    QWidget* tab = fixture.show(AppSettingsTab::general);
    const QString home = QDir::homePath();
    // The user's home of the test's own, where the projects folder may be made.
    const QString projects = QString::fromStdString((fixture.home.root() / "home" / "Kestrova Projects").string());
    ElidedPathLabel* location = control<ElidedPathLabel>(tab, "Projects Location");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->toolTip(), AppPreferences::shared().defaultProjectSaveLocation());

    // Cancelled: nothing changes.
    const QString before = AppPreferences::shared().defaultProjectSaveLocation();
    QTest::mouseClick(control<QPushButton>(tab, "Projects Location"), Qt::LeftButton);
    // With no `chosen` answer the request is recorded and treated as cancelled.
    ASSERT_EQ(fixture.requests.size(), 1u);
    EXPECT_EQ(fixture.requests[0].prompt, "Choose");
    EXPECT_EQ(fixture.requests[0].message, "Select the default projects directory");
    // The chooser starts in the parent of the current location.
    EXPECT_EQ(fixture.requests[0].startFolder, std::filesystem::path(before.toStdString()).parent_path());
    EXPECT_EQ(AppPreferences::shared().defaultProjectSaveLocation(), before);

    fixture.chosen = home.toStdString();
    QTest::mouseClick(control<QPushButton>(tab, "Projects Location"), Qt::LeftButton);
    // Choosing the home folder itself stores a projects subfolder beneath it, not home.
    EXPECT_EQ(AppPreferences::shared().defaultProjectSaveLocation(), projects);
    EXPECT_EQ(defaults.stringValue("defaultProjectSaveLocation"), projects);
    // The label shows the abbreviated form while the tooltip keeps the full path.
    EXPECT_EQ(location->text(), abbreviatedPath(projects));
    EXPECT_EQ(location->toolTip(), projects);
}

TEST_F(GeneralSettingsTest, AStoredTildeLocationBecomesAbsolute) {
    defaults.setString("defaultProjectSaveLocation", "~/Videos");
    AppPreferences::shared().reload();  // as stored when Kestrova starts
    QWidget* tab = fixture.show(AppSettingsTab::general);
    const QString absolute = QDir::homePath() + "/Videos";
    // Showing the tab expands the tilde and writes the absolute path back to the store, which is
    // only awaited, not assumed to be done at once.
    ASSERT_TRUE(testing::waitUntil([&] { return defaults.stringValue("defaultProjectSaveLocation") == absolute; }));
    EXPECT_EQ(control<ElidedPathLabel>(tab, "Projects Location")->toolTip(), absolute);
}

}  // namespace
}  // namespace kestrova
