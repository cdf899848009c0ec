/*
 * Exercises the application delegate's start-up through the shared fixture: whether launch goes
 * straight to the tray, control bar and hot keys or first through the permissions onboarding
 * window, how that window ends, when the permission gate runs again, and how project packages
 * handed over before or after launch are opened or reported. The fixture's permission flags, fake
 * recorder and counters take the place of the system, so each test sets flags before
 * applicationDidFinishLaunching and then checks windows, counters and the stored
 * onboarding-pending flag.
 */
#include "app_test_fixture.h"
#include "capture/hot_key_manager.h"
#include "capture/screen_recording_permission.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "platform/core/user_defaults.h"
#include "platform/shell/activation_policy.h"
#include "settings/permissions_onboarding_view.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <sys/stat.h>

#include <chrono>
#include <functional>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::AppDelegateTest;
using testing::utc;
using testing::waitUntil;
using testing::writeSavedProject;

// Reads the stored onboarding-pending flag; a missing value counts as false.
bool pendingFlag() {
    return platform::UserDefaults::shared().boolValue(AppDelegate::onboardingPendingKey).value_or(false);
}

TEST_F(AppDelegateTest, LaunchWithEverythingGrantedStartsIntoTheTrayAndTheControlBar) {
    // Left over from an onboarding that was interrupted.
    platform::UserDefaults::shared().setBool(AppDelegate::onboardingPendingKey, true);
    // With all five fixture flags true, launch skips onboarding, so the flag set above must end up
    // cleared.
    delegate->applicationDidFinishLaunching();

    EXPECT_TRUE(delegate->didFinishLaunching());
    EXPECT_TRUE(delegate->didCompletePermissions());
    EXPECT_FALSE(pendingFlag());
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);

    QWidget* bar = delegate->controlBarWindow();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), "controlBarWindow");
    EXPECT_TRUE(bar->isVisible());
    // The bar is 380 by 44, centred horizontally in the primary screen's available area and 20
    // pixels below its top.
    EXPECT_EQ(bar->size(), QSize(380, 44));
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(bar->pos(), QPoint(visible.x() + (visible.width() - 380) / 2, visible.y() + 20));
    // No compositor draws the tests: the bar is cut to its rounded outline
    // (radius 10), so its corners cannot show black.
    for (const QPoint corner : {QPoint(1, 1), QPoint(378, 1), QPoint(1, 42), QPoint(378, 42)}) {
        // Points one pixel in from each corner lie outside a radius-10 rounding, so the mask must
        // leave them out.
        EXPECT_FALSE(bar->mask().contains(corner)) << corner.x() << "," << corner.y();
    }
    // Points well inside, including the middle of the top edge, stay in the mask.
    for (const QPoint inside : {QPoint(4, 4), QPoint(190, 0), QPoint(190, 22), QPoint(375, 39)}) {
        EXPECT_TRUE(bar->mask().contains(inside)) << inside.x() << "," << inside.y();
    }

    ASSERT_NE(delegate->statusItem(), nullptr);
    EXPECT_EQ(delegate->statusItem()->contextMenu(), delegate->statusMenu());
    // Launch starts the hot keys once and asks the recorder once to recover an interrupted
    // recording.
    EXPECT_EQ(hotKeyStarts, 1);
    EXPECT_EQ(recorder.recoveries, 1);
    testing::saveScreenshot(bar, "control_bar_window");
}

// Without startHotKeys in the services the delegate starts the shared HotKeyManager, which this
// checks by asking it directly.
TEST_F(AppDelegateTest, DefaultServicesStartTheGlobalHotKeys) {
    AppDelegate::Services services;
    services.permissions = &permissions;
    services.recorder = &recorder;
    AppDelegate withSystemHotKeys(std::move(services));
    withSystemHotKeys.applicationDidFinishLaunching();
    EXPECT_TRUE(HotKeyManager::shared().isStarted());
}

TEST_F(AppDelegateTest, MissingPermissionOpensOnboardingUntilItCompletesThenStartsUpOnce) {
    // With showInDock off, the policy still reads regular below, which shows that onboarding
    // overrides the preference.
    AppPreferences::shared().setShowInDock(false);
    inputMonitoring = false;
    delegate->applicationDidFinishLaunching();

    EXPECT_TRUE(pendingFlag());
    QWidget* onboarding = delegate->onboardingWindow();
    ASSERT_NE(onboarding, nullptr);
    EXPECT_TRUE(onboarding->isVisible());
    EXPECT_EQ(onboarding->windowTitle(), "Set Up Kestrova");
    EXPECT_EQ(onboarding->size(), QSize(860, 700));
    // The window offers no close button; closing it ends the application (see
    // ClosingTheOnboardingWindowQuits).
    EXPECT_FALSE(onboarding->windowFlags() & Qt::WindowCloseButtonHint);
    auto* view = onboarding->findChild<PermissionsOnboardingView*>();
    ASSERT_NE(view, nullptr);
    // Only input monitoring is missing, so it is the current step.
    EXPECT_EQ(view->currentStepKind(), PermissionStepKind::inputMonitoring);
    // The taskbar entry is forced on while onboarding, whatever the preference says.
    EXPECT_TRUE(waitUntil([] { return platform::activationPolicy() == platform::ActivationPolicy::regular; }));
    EXPECT_EQ(delegate->controlBarWindow(), nullptr);
    EXPECT_EQ(delegate->statusItem(), nullptr);
    // Nothing of normal start-up exists yet: no bar, no tray item, no hot keys.
    EXPECT_EQ(hotKeyStarts, 0);
    testing::saveScreenshot(onboarding, "onboarding_window");

    // A request while it is open raises the same window.
    platform::NotificationCenter::shared().post(commands::permissionsOnboardingRequest);
    EXPECT_EQ(delegate->onboardingWindow(), onboarding);
    EXPECT_EQ(testing::visibleWindows(QStringLiteral("onboardingWindow")).size(), 1u);

    // Granted: the next refresh lets the user in, and the way in ends onboarding.
    inputMonitoring = true;
    QPointer<QWidget> dropped(onboarding);
    // The view rechecks permissions by itself; up to three seconds are allowed for a refresh to
    // enable the button.
    ASSERT_TRUE(waitUntil([&] { return view->enterButton()->isEnabled(); }, 3s));
    view->enterButton()->click();
    // Deferred deletions are run so the window's destruction shows through the QPointer.
    testing::flushDeferredDeletes();
    EXPECT_TRUE(dropped.isNull());
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);
    EXPECT_FALSE(pendingFlag());
    EXPECT_EQ(terminations, 0);
    QWidget* bar = delegate->controlBarWindow();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(delegate->statusItem(), nullptr);
    EXPECT_EQ(hotKeyStarts, 1);
    // After onboarding the policy returns to accessory, matching showInDock(false).
    EXPECT_TRUE(waitUntil([] { return platform::activationPolicy() == platform::ActivationPolicy::accessory; }));

    // A second completion creates nothing new.
    QSystemTrayIcon* item = delegate->statusItem();
    // A duplicate completion must leave the same bar, tray item and counters.
    platform::NotificationCenter::shared().post(commands::permissionsOnboardingCompleted);
    EXPECT_EQ(delegate->controlBarWindow(), bar);
    EXPECT_EQ(delegate->statusItem(), item);
    EXPECT_EQ(hotKeyStarts, 1);
    EXPECT_EQ(recorder.recoveries, 1);
    // Restores the preference, which is shared with later tests.
    AppPreferences::shared().setShowInDock(true);
}

// With the camera missing, launch opens onboarding; closing it must call the terminate service
// exactly once.
TEST_F(AppDelegateTest, ClosingTheOnboardingWindowQuits) {
    camera = false;
    delegate->applicationDidFinishLaunching();
    ASSERT_NE(delegate->onboardingWindow(), nullptr);
    delegate->onboardingWindow()->close();
    EXPECT_EQ(terminations, 1);
}

// "Quit Kestrova" closes the editors and frees them, with the threads that
// draw their previews, before the event loop hands back: nothing of theirs
// is left running while the application object goes.
TEST_F(AppDelegateTest, QuittingFreesThePlayingEditorsBeforeTheEventLoopEnds) {
    AppDelegate::Services services;
    services.permissions = &permissions;
    services.recorder = &recorder;
    // Hot keys are a no-op here, and the editor factory is cleared so real editor views open and
    // their preview threads can be counted.
    services.startHotKeys = [] {};
    delegate = std::make_unique<AppDelegate>(std::move(services));
    EditorWindowManager::shared().setEditorViewFactory({});
    const int idleThreads = testing::previewThreads();
    delegate->applicationDidFinishLaunching();
    delegate->openProject(writeSavedProject(home.projects, "Playing", utc(1), utc(2)));
    QPointer<QWidget> editor = EditorWindowManager::shared().editorWindow();
    ASSERT_TRUE(editor);
    EXPECT_GT(testing::previewThreads(), idleThreads);
    EditorViewModel& model = editor->findChild<EditorView*>()->viewModel();
    // Waits for the movie to load before playing, so previews are running when the quit comes.
    ASSERT_TRUE(waitUntil([&] { return model.duration() > 0; }, 10s));
    model.play();
    testing::saveScreenshot(editor, "editor_window_quitting");

    // onQuit is queued to run inside exec, so the quit happens while the event loop runs and exec
    // returns only once it has ended.
    QTimer::singleShot(0, delegate.get(), [this] { delegate->onQuit(); });
    QApplication::exec();
    // The editor window must be gone when exec returns; the preview thread count must then get
    // back to where it was before the project opened.
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(waitUntil([&] { return testing::previewThreads() <= idleThreads; }));
}

TEST_F(AppDelegateTest, GateRunsOnActivationOnlyWhileNotRecordingAndOnReopen) {
    delegate->applicationDidFinishLaunching();
    QWidget* bar = delegate->controlBarWindow();
    bar->hide();

    microphone = false;
    // While recording, becoming active does not run the gate, even with the microphone missing.
    recorder.recording = true;
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);

    recorder.recording = false;
    delegate->applicationDidBecomeActive();
    // Not recording, the same activation opens onboarding.
    ASSERT_NE(delegate->onboardingWindow(), nullptr);
    // Start-up stays in place while onboarding is back.
    EXPECT_EQ(delegate->controlBarWindow(), bar);

    delegate->onboardingWindow()->hide();
    // Reopening with a permission still missing raises onboarding again and leaves the bar hidden.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen());
    EXPECT_TRUE(delegate->onboardingWindow()->isVisible());
    EXPECT_FALSE(bar->isVisible());

    microphone = true;
    // Once everything is granted, reopening shows the bar instead.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen());
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(AppDelegateTest, ToggleHidesAVisibleBarAlwaysAndShowsAHiddenOneBehindTheGate) {
    delegate->applicationDidFinishLaunching();
    QWidget* bar = delegate->controlBarWindow();
    ASSERT_TRUE(bar->isVisible());

    accessibility = false;
    // The menu's toggle hides a visible bar without checking permissions.
    platform::NotificationCenter::shared().post(commands::statusBarToggleControlBar);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);

    // Showing a hidden bar goes through the gate: with accessibility missing, onboarding opens and
    // the bar stays hidden.
    delegate->toggleControlBar();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_NE(delegate->onboardingWindow(), nullptr);

    accessibility = true;
    delegate->toggleControlBar();
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(AppDelegateTest, PackagesHandedOverBeforeLaunchOpenInOrderOnceStartUpCompletes) {
    const fs::path first = writeSavedProject(home.projects, "First", utc(1), utc(2));
    // The upper-case name still opens as a project below.
    const fs::path second = writeSavedProject(home.projects, "Second", utc(1), utc(3), "Second.KESTROVA");
    const fs::path third = writeSavedProject(home.projects, "Third", utc(1), utc(4));
    const fs::path movie = home.projects / "clip.mp4";
    testing::writeText(movie, "movie");

    testing::ModalAlertCatcher alerts;
    // Before launch, URLs and files queue in arrival order: first, movie, second, then third, four
    // in all.
    delegate->openURLs({first, movie, second});
    EXPECT_TRUE(delegate->openFile(QString::fromStdString(third.string())));
    EXPECT_EQ(delegate->pendingOpenURLs().size(), 4u);

    // Onboarding holds them back...
    screenRecording = false;
    // Screen recording is missing, so launch goes to onboarding and the queue stays put.
    delegate->applicationDidFinishLaunching();
    EXPECT_TRUE(openedEditors.empty());

    // ...while one handed over now opens at once.
    const fs::path now = writeSavedProject(home.projects, "Now", utc(1), utc(5));
    // A handover after launch opens at once, even while onboarding shows.
    delegate->openURLs({now});
    ASSERT_EQ(openedEditors.size(), 1u);
    EXPECT_EQ(openedEditors[0].folder, now);

    screenRecording = true;
    // Completion drains the queue in order after the editor already open at index 0.
    platform::NotificationCenter::shared().post(commands::permissionsOnboardingCompleted);
    EXPECT_TRUE(delegate->pendingOpenURLs().empty());
    ASSERT_EQ(openedEditors.size(), 4u);
    EXPECT_EQ(openedEditors[1].folder, first);
    EXPECT_EQ(openedEditors[2].folder, second);
    EXPECT_EQ(openedEditors[3].folder, third);
    // The movie is no project: said so, in its turn.
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].text, "Unable to open project");
    EXPECT_TRUE(alerts.alerts[0].informativeText.contains(QString::fromStdString(movie.string()) +
                                                          QStringLiteral("” is not a Kestrova project")))
        << alerts.alerts[0].informativeText.toStdString();
    // Every editor opens the package's main.mp4 without initial auto zoom.
    for (const auto& opened : openedEditors) {
        EXPECT_EQ(opened.video, *opened.folder / "main.mp4");
        EXPECT_FALSE(opened.allowsInitialAutoZoom);
    }
    EXPECT_EQ(testing::visibleWindows(QStringLiteral("editorWindow")).size(), 4u);
}

TEST_F(AppDelegateTest, AProjectThatCannotBeReadShowsAnAlertAndTheNextOneStillOpens) {
    delegate->applicationDidFinishLaunching();
    const fs::path missing = writeSavedProject(home.projects, "Missing", utc(1), utc(2));
    fs::remove(missing / "project.json");
    const fs::path invalid = writeSavedProject(home.projects, "Invalid", utc(1), utc(2));
    // Valid JSON carrying only a name.
    testing::writeText(invalid / "project.json", R"({"name": "Invalid"})");
    const fs::path escaping = writeSavedProject(home.projects, "Escaping", utc(1), utc(2));
    {
        std::string text = testing::readText(escaping / "project.json");
        // Swaps the movie's name for an escaped path climbing out of the package; 10 is the length
        // of "main.mp4" with its quotes.
        text.replace(text.find("\"main.mp4\""), 10, "\"..\\/..\\/etc\\/passwd\"");
        testing::writeText(escaping / "project.json", text);
    }
    const fs::path good = writeSavedProject(home.projects, "Good", utc(1), utc(2));

    testing::ModalAlertCatcher alerts;
    delegate->openURLs({missing, invalid, escaping, good});
    // Each of the three broken packages raises one alert, and opening carries on to the fourth.
    ASSERT_EQ(alerts.alerts.size(), 3u);
    for (const auto& alert : alerts.alerts) {
        EXPECT_EQ(alert.text, "Unable to open project");
        EXPECT_FALSE(alert.informativeText.isEmpty());
    }
    // The first alert, for the removed document, names the file.
    EXPECT_TRUE(alerts.alerts[0].informativeText.contains("project.json"));
    ASSERT_EQ(openedEditors.size(), 1u);
    EXPECT_EQ(openedEditors[0].folder, good);
}

// A package whose document or movie cannot be used shows one alert naming
// the file, at once (a pipe holds nothing up), and opens no editor.
TEST_F(AppDelegateTest, APackageWithAnUnusableDocumentOrMovieShowsOneAlertNamingTheFile) {
    delegate->applicationDidFinishLaunching();
    // A real movie outside every package, for the symlink case.
    const fs::path outside = home.home.root() / "elsewhere.mp4";
    fs::copy_file(testing::sampleMovie(), outside);
    struct Case {
        fs::path folder;
        fs::path file;
        QString says;
    };
    std::vector<Case> cases;
    // Each case writes a good package, removes one file and lets spoil put something unusable in
    // its place.
    const auto add = [&](const char* name, const char* file, const QString& says,
                         const std::function<void(const fs::path&)>& spoil) {
        const fs::path folder = writeSavedProject(home.projects, name, utc(1), utc(2));
        fs::remove(folder / file);
        spoil(folder / file);
        cases.push_back({folder, folder / file, says});
    };
    add("No Movie", "main.mp4", "is missing.", [](const fs::path&) {});
    // Reading a named pipe would wait for a writer, so the five-second limit shows it was refused
    // without reading.
    add("Pipe Movie", "main.mp4", "is not a regular file.", [](const fs::path& f) { mkfifo(f.c_str(), 0600); });
    add("Folder Movie", "main.mp4", "is a folder, not a file.", [](const fs::path& f) { fs::create_directory(f); });
    add("Garbage Movie", "main.mp4", "cannot be played.", [](const fs::path& f) { testing::writeText(f, "no movie"); });
    add("Linked Movie", "main.mp4", "leads out of the project package",
        [&](const fs::path& f) { fs::create_symlink(outside, f); });
    add("Folder Document", "project.json", "is a folder, not a file.", [](const fs::path& f) { fs::create_directory(f); });
    add("Pipe Document", "project.json", "is not a regular file.", [](const fs::path& f) { mkfifo(f.c_str(), 0600); });
    // A link to /dev/zero would give endless bytes if read.
    add("Endless Document", "project.json", "leads out of the project package.",
        [](const fs::path& f) { fs::create_symlink("/dev/zero", f); });

    for (const Case& c : cases) {
        testing::ModalAlertCatcher alerts(QStringLiteral("unusable-package"));
        const auto start = std::chrono::steady_clock::now();
        delegate->openURLs({c.folder});
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << c.folder;
        ASSERT_EQ(alerts.alerts.size(), 1u) << c.folder;
        EXPECT_EQ(alerts.alerts[0].text, "Unable to open project");
        // The message starts with the file's path in curly quotes, then the reason.
        const QString expected = QStringLiteral("“%1” %2").arg(QString::fromStdString(c.file.string()), c.says);
        EXPECT_TRUE(alerts.alerts[0].informativeText.startsWith(expected))
            << alerts.alerts[0].informativeText.toStdString() << "\nexpected: " << expected.toStdString();
    }
    EXPECT_TRUE(openedEditors.empty());
}

}  // namespace
}  // namespace kestrova
