/*
 * Checks how a preferences object reads, repairs and writes its settings in a key-value store, and
 * how it keeps a login item in step with one of them. Each test gets a scoped home folder holding
 * a fresh store file, and a fake login item that counts calls and fails on request. Some effects
 * happen later on the event loop (login item updates, shortcut reload signals, dock icon
 * requests), so tests spin it with drainEvents before checking those effects. A restart is
 * simulated by destroying the preferences object and building a new one on a store reopened from
 * the same file.
 */
#include "records/app_preferences.h"

#include "platform/core/login_item.h"
#include "platform/core/user_defaults.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

namespace kestrova {
namespace {

// The login-item service cannot be driven into its failure states here.
class FakeLoginItem : public platform::LoginItem {
public:
    // Every call is counted, also one that then throws; the reported status stays whatever the
    // test set, whatever the calls did.
    void registerItem() override {
        ++registerCalls;
        if (fails) throw platform::LoginItemException(platform::LoginItemError::cannotWriteEntry);
    }
    void unregisterItem() override {
        ++unregisterCalls;
        if (fails) throw platform::LoginItemException(platform::LoginItemError::cannotRemoveEntry);
    }
    platform::LoginItemStatus status() const override { return reportedStatus; }

    bool fails = false;
    platform::LoginItemStatus reportedStatus = platform::LoginItemStatus::notRegistered;
    int registerCalls = 0;
    int unregisterCalls = 0;
};

class AppPreferencesTest : public ::testing::Test {
protected:
    // The store lives under the scoped home, so each test starts with an empty store.
    std::filesystem::path storeFile() const { return home.root() / "config" / "prefs.json"; }
    void drainEvents() { testing::spinEventLoop(std::chrono::milliseconds(20)); }

    // Declared before defaults: members are built in declaration order, and the initializer of
    // defaults calls storeFile(), which reads home.
    testing::ScopedXdgHome home;
    platform::UserDefaults defaults{storeFile()};
    FakeLoginItem loginItem;
};

// The projects folder's default lies under realHomeDirectoryURL(), not under the scoped home.
QString projectsDefault() {
    return QString::fromStdString((realHomeDirectoryURL() / "Kestrova Projects").string());
}

// An empty store yields every default, and every key is then written, except the bookmark, which
// has no default. Each shortcut is kept under two keys: one holding encoded data and one holding
// its display string.
TEST_F(AppPreferencesTest, EmptyStoreGivesTheDefaultsAndWritesEveryKey) {
    AppPreferences preferences(defaults, loginItem);
    EXPECT_EQ(preferences.recordingCountdown(), CountdownOption::none);
    EXPECT_FALSE(preferences.highlightRecordedArea());
    EXPECT_TRUE(preferences.autoZoomEnabled());
    EXPECT_EQ(preferences.defaultExportQuality(), ExportQualityOption::original);
    EXPECT_EQ(preferences.defaultExportFormat(), ExportFormatOption::mp4);
    EXPECT_EQ(preferences.defaultExportFrameRate(), ExportFrameRate::fps30);
    EXPECT_EQ(preferences.defaultExportDirectory(), QString::fromStdString((home.root() / "Videos").string()));
    EXPECT_TRUE(preferences.autoOpenExportedFile());
    EXPECT_EQ(preferences.startStopRecordingShortcut(), (HotKeyShortcut{15, 768, "⌘⇧R"}));
    EXPECT_EQ(preferences.pauseResumeRecordingShortcut(), (HotKeyShortcut{35, 768, "⌘⇧P"}));
    EXPECT_EQ(preferences.cancelRecordingShortcut(), (HotKeyShortcut{53, 768, "⌘⇧Escape"}));
    EXPECT_EQ(preferences.toggleControlBarShortcut(), (HotKeyShortcut{8, 768, "⌘⇧C"}));
    EXPECT_EQ(preferences.appLanguage(), AppLanguage::system);
    EXPECT_FALSE(preferences.launchAtLogin());
    EXPECT_TRUE(preferences.showInDock());
    EXPECT_TRUE(preferences.checkForUpdatesAutomatically());
    EXPECT_EQ(preferences.defaultProjectSaveLocation(), projectsDefault());
    EXPECT_FALSE(preferences.defaultProjectSaveLocationBookmark());

    for (const char* key : {"recordingCountdown", "highlightRecordedArea", "autoZoomEnabled", "defaultExportQuality",
                            "defaultExportFormat", "defaultExportFrameRate", "defaultExportDirectory",
                            "autoOpenExportedFile", "startStopRecordingShortcutData", "startStopRecordingShortcut",
                            "pauseResumeRecordingShortcutData", "pauseResumeRecordingShortcut",
                            "cancelRecordingShortcutData", "cancelRecordingShortcut", "toggleControlBarShortcutData",
                            "toggleControlBarShortcut", "appLanguage", "launchAtLogin", "showInDock",
                            "checkForUpdatesAutomatically", "defaultProjectSaveLocation"}) {
        EXPECT_TRUE(defaults.contains(key)) << key;
    }
    EXPECT_FALSE(defaults.contains("defaultProjectSaveLocationBookmark"));
    EXPECT_EQ(defaults.stringValue("cancelRecordingShortcut"), QStringLiteral("⌘⇧Escape"));

    // The login item follows the stored preference at every start.
    drainEvents();
    // At start the stored preference is false, so after the queued work runs the item has been
    // unregistered once.
    EXPECT_EQ(loginItem.unregisterCalls, 1);
}

// Values are set, written, and read back both through the raw store with their stored types and
// through a new preferences object.
TEST_F(AppPreferencesTest, ValuesSurviveARestartWithTheirTypes) {
    {
        AppPreferences preferences(defaults, loginItem);
        preferences.setRecordingCountdown(CountdownOption::twoSeconds);
        preferences.setHighlightRecordedArea(true);
        preferences.setAutoZoomEnabled(false);
        preferences.setDefaultExportQuality(ExportQualityOption::medium);
        preferences.setDefaultExportFormat(ExportFormatOption::gif);
        preferences.setDefaultExportFrameRate(ExportFrameRate::fps60);
        preferences.setDefaultExportDirectory("/tmp/exports");
        preferences.setAutoOpenExportedFile(false);
        preferences.setPauseResumeRecordingShortcut({40, 6144, "⌥⌃K"});
        preferences.setAppLanguage(AppLanguage::japanese);
        preferences.setShowInDock(false);
        preferences.setCheckForUpdatesAutomatically(false);
        preferences.setDefaultProjectSaveLocation("/tmp/My Projects");
        // The explicit length of 10 keeps the leading zero byte; without it the array would end at
        // that byte.
        preferences.setDefaultProjectSaveLocationBookmark(QByteArray("\x00\x01bookmark", 10));
        // Lets the queued work finish before the object is destroyed.
        drainEvents();
    }
    platform::UserDefaults reopened(storeFile());
    EXPECT_EQ(reopened.integerValue("defaultExportFrameRate"), 60);
    EXPECT_EQ(reopened.boolValue("showInDock"), false);
    EXPECT_EQ(reopened.dataValue("defaultProjectSaveLocationBookmark"), QByteArray("\x00\x01bookmark", 10));

    AppPreferences preferences(reopened, loginItem);
    EXPECT_EQ(preferences.recordingCountdown(), CountdownOption::twoSeconds);
    EXPECT_TRUE(preferences.highlightRecordedArea());
    EXPECT_FALSE(preferences.autoZoomEnabled());
    EXPECT_EQ(preferences.defaultExportQuality(), ExportQualityOption::medium);
    EXPECT_EQ(preferences.defaultExportFormat(), ExportFormatOption::gif);
    EXPECT_EQ(preferences.defaultExportFrameRate(), ExportFrameRate::fps60);
    EXPECT_EQ(preferences.defaultExportDirectory(), "/tmp/exports");
    EXPECT_FALSE(preferences.autoOpenExportedFile());
    EXPECT_EQ(preferences.pauseResumeRecordingShortcut(), (HotKeyShortcut{40, 6144, "⌥⌃K"}));
    EXPECT_EQ(preferences.appLanguage(), AppLanguage::japanese);
    EXPECT_FALSE(preferences.showInDock());
    EXPECT_FALSE(preferences.checkForUpdatesAutomatically());
    EXPECT_EQ(preferences.defaultProjectSaveLocation(), "/tmp/My Projects");
    EXPECT_EQ(preferences.defaultProjectSaveLocationBookmark(), QByteArray("\x00\x01bookmark", 10));
}

// A fresh object per case, since the stored value is read at construction: 2 gives twoSeconds,
// while 7, -1 and 3 all give threeSeconds.
TEST_F(AppPreferencesTest, BrokenStoredValuesFallBack) {
    struct CountdownCase {
        int64_t stored;
        CountdownOption expected;
    };
    for (const CountdownCase c : {CountdownCase{7, CountdownOption::threeSeconds},
                                  CountdownCase{-1, CountdownOption::threeSeconds},
                                  CountdownCase{3, CountdownOption::threeSeconds},
                                  CountdownCase{2, CountdownOption::twoSeconds}}) {
        defaults.setInteger("recordingCountdown", c.stored);
        EXPECT_EQ(AppPreferences(defaults, loginItem).recordingCountdown(), c.expected) << c.stored;
    }

    // Wrong types and unknown values: text in an integer key, a frame rate of 15, unknown names
    // for format, quality and language, and booleans stored as text or as an integer.
    defaults.setString("recordingCountdown", "two");
    defaults.setInteger("defaultExportFrameRate", 15);
    defaults.setString("defaultExportFormat", "mov");
    defaults.setString("defaultExportQuality", "High");
    defaults.setString("appLanguage", "english");
    defaults.setString("autoZoomEnabled", "false");
    defaults.setInteger("showInDock", 0);
    defaults.setString("highlightRecordedArea", "yes");
    // The start-stop shortcut's data cannot be parsed, but its display string is, so it is rebuilt
    // from that string. The pause-resume data holds a negative key code, and that shortcut goes
    // back to its default, not to its string.
    defaults.setData("startStopRecordingShortcutData", "{broken");
    defaults.setString("startStopRecordingShortcut", "⌥⌃K");
    defaults.setData("pauseResumeRecordingShortcutData", R"({"keyCode":-3,"carbonModifiers":0,"display":"x"})");
    defaults.setString("pauseResumeRecordingShortcut", "⌘Space");
    {
        AppPreferences preferences(defaults, loginItem);
        // Text in the countdown key gives none, unlike the out-of-range integers above, which gave
        // threeSeconds.
        EXPECT_EQ(preferences.recordingCountdown(), CountdownOption::none);
        EXPECT_EQ(preferences.defaultExportFrameRate(), ExportFrameRate::fps30);
        EXPECT_EQ(preferences.defaultExportFormat(), ExportFormatOption::mp4);
        EXPECT_EQ(preferences.defaultExportQuality(), ExportQualityOption::original);
        EXPECT_EQ(preferences.appLanguage(), AppLanguage::system);
        EXPECT_TRUE(preferences.autoZoomEnabled());
        EXPECT_TRUE(preferences.showInDock());
        EXPECT_FALSE(preferences.highlightRecordedArea());
        EXPECT_EQ(preferences.startStopRecordingShortcut(), (HotKeyShortcut{40, 6144, "⌥⌃K"}));
        EXPECT_EQ(preferences.pauseResumeRecordingShortcut(), (HotKeyShortcut{35, 768, "⌘⇧P"}));
    }
    // The fallen-back values replace the broken ones in the store.
    EXPECT_EQ(defaults.integerValue("defaultExportFrameRate"), 30);
    // The format is written back in its stored spelling, "MP4".
    EXPECT_EQ(defaults.stringValue("defaultExportFormat"), "MP4");
    EXPECT_EQ(defaults.boolValue("autoZoomEnabled"), true);
    // The rebuilt shortcut is written back as data that decodes again.
    EXPECT_EQ(HotKeyShortcut::decoded(*defaults.dataValue("startStopRecordingShortcutData")),
              (HotKeyShortcut{40, 6144, "⌥⌃K"}));

    defaults.setInteger("defaultExportFrameRate", 60);
    // A valid value is read as stored, so the fallback to 30 does not stick once the store is
    // repaired.
    EXPECT_EQ(AppPreferences(defaults, loginItem).defaultExportFrameRate(), ExportFrameRate::fps60);
}

TEST_F(AppPreferencesTest, FrameRateAndProjectsLocationAreKeptAdmissible) {
    AppPreferences preferences(defaults, loginItem);
    preferences.setDefaultExportFrameRate(ExportFrameRate::fps10);
    // An unsupported rate is replaced by fps30 both in the getter and in the store.
    EXPECT_EQ(preferences.defaultExportFrameRate(), ExportFrameRate::fps30);
    EXPECT_EQ(defaults.integerValue("defaultExportFrameRate"), 30);

    const QString home = QString::fromStdString(realHomeDirectoryURL().string());
    // The path is trimmed, "~" is expanded and ".." is resolved: "  ~/Movies/../Work \n" becomes
    // the home folder's "Work".
    preferences.setDefaultProjectSaveLocation("  ~/Movies/../Work \n");
    EXPECT_EQ(preferences.defaultProjectSaveLocation(), QDir::homePath() + "/Work");
    EXPECT_EQ(defaults.stringValue("defaultProjectSaveLocation"), QDir::homePath() + "/Work");
    // The home folder itself, like an empty path, falls back to the projects default.
    preferences.setDefaultProjectSaveLocation(home);
    EXPECT_EQ(preferences.defaultProjectSaveLocation(), projectsDefault());
    preferences.setDefaultProjectSaveLocation("");
    EXPECT_EQ(defaults.stringValue("defaultProjectSaveLocation"), projectsDefault());
}

// A location inside a Library/Containers path, or equal to the real home with a trailing slash, is
// reset to the default and its bookmark is removed from the store; any other location keeps its
// bookmark.
TEST_F(AppPreferencesTest, SandboxOrHomeLocationIsResetAndDropsTheBookmark) {
    for (const QString& stored : {QStringLiteral("/Users/x/Library/Containers/app/Data/Projects"),
                                 QString::fromStdString(realHomeDirectoryURL().string()) + "/"}) {
        defaults.setString("defaultProjectSaveLocation", stored);
        defaults.setData("defaultProjectSaveLocationBookmark", "bookmark");
        AppPreferences preferences(defaults, loginItem);
        EXPECT_EQ(preferences.defaultProjectSaveLocation(), projectsDefault()) << stored.toStdString();
        EXPECT_FALSE(preferences.defaultProjectSaveLocationBookmark());
        EXPECT_FALSE(defaults.contains("defaultProjectSaveLocationBookmark"));
    }
    defaults.setString("defaultProjectSaveLocation", "/srv/projects");
    defaults.setData("defaultProjectSaveLocationBookmark", "bookmark");
    EXPECT_EQ(AppPreferences(defaults, loginItem).defaultProjectSaveLocationBookmark(), QByteArray("bookmark"));
}

// The new display string is in the store as soon as the setter returns, while shortcutsChanged
// only comes from the event loop, once for each change.
TEST_F(AppPreferencesTest, ShortcutChangeSavesAtOnceAndReloadsHotKeysAfterwards) {
    AppPreferences preferences(defaults, loginItem);
    QSignalSpy reloads(&preferences, &AppPreferences::shortcutsChanged);
    preferences.setToggleControlBarShortcut({9, 256, "⌘V"});
    EXPECT_EQ(defaults.stringValue("toggleControlBarShortcut"), "⌘V");
    EXPECT_EQ(reloads.count(), 0);  // not during the write
    preferences.setCancelRecordingShortcut({53, 0, "Escape"});
    drainEvents();
    EXPECT_EQ(reloads.count(), 2);
}

TEST_F(AppPreferencesTest, FailedLoginItemUpdateFollowsTheServiceStatus) {
    AppPreferences preferences(defaults, loginItem);
    // The start-up unregister runs before failures are switched on, so it does not fail.
    drainEvents();
    loginItem.fails = true;

    loginItem.reportedStatus = platform::LoginItemStatus::requiresApproval;
    ::testing::internal::CaptureStdout();
    // The register call throws, the failure is printed, and while the service reports
    // requiresApproval the preference stays true.
    preferences.setLaunchAtLogin(true);
    drainEvents();
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Launch at login update failed: "), std::string::npos);
    EXPECT_TRUE(preferences.launchAtLogin());
    EXPECT_EQ(loginItem.registerCalls, 1);

    loginItem.reportedStatus = platform::LoginItemStatus::notRegistered;
    // With the service reporting notRegistered, the preference and its stored value are set to
    // false, and no update is left in progress.
    preferences.updateLaunchAtLogin();
    EXPECT_FALSE(preferences.launchAtLogin());
    EXPECT_EQ(defaults.boolValue("launchAtLogin"), false);
    EXPECT_FALSE(preferences.isApplyingLaunchAtLogin());
    drainEvents();
    EXPECT_EQ(loginItem.registerCalls, 2);  // the correction does not start another update
}

// A request is emitted only from the event loop, and in all three cases here it asks to show the
// icon when either the preference or the argument is true; the stored preference is never changed
// by the request.
TEST_F(AppPreferencesTest, DockIconVisibilityIsQueuedAndNeverChangesThePreference) {
    AppPreferences preferences(defaults, loginItem);
    QSignalSpy requests(&preferences, &AppPreferences::dockIconVisibilityRequested);
    preferences.setShowInDock(false);
    preferences.applyDockIconVisibility(true);
    EXPECT_EQ(requests.count(), 0);
    drainEvents();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_TRUE(requests.takeFirst().at(0).toBool());
    EXPECT_FALSE(preferences.showInDock());

    preferences.applyDockIconVisibility(false);
    drainEvents();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_FALSE(requests.takeFirst().at(0).toBool());

    preferences.setShowInDock(true);
    preferences.applyDockIconVisibility(false);
    drainEvents();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_TRUE(requests.takeFirst().at(0).toBool());
}

}  // namespace
}  // namespace kestrova
