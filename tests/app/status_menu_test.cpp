/*
 * Exercises the application delegate's status menu after launch. Each test opens the menu through
 * openMenu, which fires the menu's about-to-show update and then waits for a project listing. It
 * then checks the visible item texts, enabled and checked states, and what triggering items does.
 * The fixture's fake recorder flags, camera flag, opened-editor list and settings and termination
 * counters are the shared state: tests set them before opening the menu and read them after
 * triggering. Item texts are compared only after openMenu, because the update that sets them runs
 * on aboutToShow.
 */
#include "app_test_fixture.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/user_defaults.h"
#include "project/project_store.h"
#include "recorder_ui/project_library_window_manager.h"

#include <QAction>
#include <QMenu>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::AppDelegateTest;
using testing::NotificationCounter;
using testing::utc;
using testing::writeSavedProject;

class StatusMenuTest : public AppDelegateTest {
protected:
    // Launch is finished here so every test starts with the status menu built, and the ASSERT ends
    // the test before anything dereferences a missing menu.
    void SetUp() override {
        AppDelegateTest::SetUp();
        delegate->applicationDidFinishLaunching();
        ASSERT_NE(delegate->statusMenu(), nullptr);
    }

    // Opening the menu runs its update; the project items follow once the
    // store has listed the projects folder. The store lists one listing at a
    // time, so once a listing asked after the menu's is published, so is the
    // menu's (an earlier listing, begun before the test's projects were
    // written, may end after the menu opened).
    void openMenu() {
        emit delegate->statusMenu()->aboutToShow();
        const QFuture<void> listed = ProjectStore::shared().refreshProjects();
        // EXPECT rather than ASSERT, so a listing that times out is reported but the calling test
        // goes on.
        EXPECT_TRUE(testing::waitUntil([&] { return listed.isFinished(); }));
    }

    // Collects the visible actions top to bottom, writing "-" for each separator so a whole layout
    // can be compared as one list; hidden actions are left out.
    QStringList menuTexts() {
        QStringList texts;
        for (QAction* action : delegate->statusMenu()->actions()) {
            if (action->isVisible()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }
};

// With the recorder idle and no saved projects, the whole visible layout is pinned. The pause item
// is absent because it is hidden when not recording, and the recent section shows its placeholder
// instead of project entries.
TEST_F(StatusMenuTest, HoldsTheItemsOfBothMenusInOrder) {
    openMenu();
    EXPECT_EQ(menuTexts(), (QStringList{"Select Source to Record…", "-", "Show Control Bar", "Hide Control Bar",
                                        "Show in Taskbar", "-", "Open Last Project", "No Recent Projects", "Projects…",
                                        "Settings…", "-", "Quit Kestrova"}));
}

// Previewing alone turns the first item into start, recording (paused or not) turns it into stop,
// and the pause item is shown and enabled only while recording, reading Resume when paused. The
// "stopping" row has all three flags false, so it expects exactly what idle does.
TEST_F(StatusMenuTest, RecordingItemsFollowTheRecorderState) {
    struct Case {
        const char* state;
        bool recording, paused, previewing;
        QString first;
        bool pauseShown;
        QString pause;
    };
    const Case cases[] = {
        {"idle", false, false, false, "Select Source to Record…", false, "Pause"},
        {"previewing", false, false, true, "Start Recording", false, "Pause"},
        {"recording", true, false, true, "Stop Recording", true, "Pause"},
        {"paused", true, true, true, "Stop Recording", true, "Resume"},
        {"stopping", false, false, false, "Select Source to Record…", false, "Pause"},
    };
    for (const Case& c : cases) {
        recorder.recording = c.recording;
        recorder.paused = c.paused;
        recorder.previewing = c.previewing;
        // Each case reopens the menu so the update reads the newly set flags; the state name is
        // streamed into any failure to identify the row.
        openMenu();
        EXPECT_EQ(delegate->toggleRecordingItem()->text(), c.first) << c.state;
        EXPECT_EQ(delegate->togglePauseItem()->isVisible(), c.pauseShown) << c.state;
        EXPECT_EQ(delegate->togglePauseItem()->isEnabled(), c.pauseShown) << c.state;
        EXPECT_EQ(delegate->togglePauseItem()->text(), c.pause) << c.state;
    }
}

// The show and hide items are enabled as opposites of the control bar's visibility, and each check
// follows a reopen so the update has seen the change.
TEST_F(StatusMenuTest, ControlBarAndDockItemsFollowTheirState) {
    openMenu();
    EXPECT_FALSE(delegate->showControlBarItem()->isEnabled());
    EXPECT_TRUE(delegate->hideControlBarItem()->isEnabled());
    delegate->hideControlBarItem()->trigger();
    EXPECT_FALSE(delegate->controlBarWindow()->isVisible());
    openMenu();
    EXPECT_TRUE(delegate->showControlBarItem()->isEnabled());
    EXPECT_FALSE(delegate->hideControlBarItem()->isEnabled());
    delegate->showControlBarItem()->trigger();
    EXPECT_TRUE(delegate->controlBarWindow()->isVisible());

    // The dock setting is read rather than assumed and flipped twice, so the shared preference
    // ends as it started; the second check shows the flip also reached user defaults under
    // "showInDock".
    const bool before = AppPreferences::shared().showInDock();
    openMenu();
    EXPECT_EQ(delegate->showInDockItem()->isChecked(), before);
    delegate->showInDockItem()->trigger();
    EXPECT_EQ(AppPreferences::shared().showInDock(), !before);
    EXPECT_EQ(platform::UserDefaults::shared().boolValue(QStringLiteral("showInDock")), !before);
    openMenu();
    EXPECT_EQ(delegate->showInDockItem()->isChecked(), !before);
    delegate->showInDockItem()->trigger();
}

// With an empty projects folder the last-project item is disabled, and calling its handler
// directly opens nothing.
TEST_F(StatusMenuTest, RecentProjectsListTheFiveLatestUpdatesAndOpenThem) {
    openMenu();
    EXPECT_FALSE(delegate->openLastProjectItem()->isEnabled());
    delegate->onOpenLastProject();
    EXPECT_TRUE(openedEditors.empty());

    // Created in the opposite order to their updates: the update date orders.
    // An entry whose status cannot be read (a link that loops) is left out.
    fs::create_symlink("Loop.kestrova", home.projects / "Loop.kestrova");
    std::vector<fs::path> folders;
    // The third and fourth arguments run in opposite directions: Project 6 gets utc(14) and
    // utc(6), Project 1 gets utc(19) and utc(1), so the latest second time belongs to Project 6.
    for (int i = 1; i <= 6; ++i) {
        folders.push_back(writeSavedProject(home.projects, QStringLiteral("Project %1").arg(i), utc(20 - i), utc(i)));
    }
    openMenu();
    EXPECT_TRUE(delegate->openLastProjectItem()->isEnabled());
    QStringList recent;
    for (QAction* item : delegate->recentProjectItems()) recent << item->text();
    // Five entries, newest update first: Project 1, with the oldest update, falls off, and the
    // looping link gives no entry.
    EXPECT_EQ(recent, (QStringList{"Project 6", "Project 5", "Project 4", "Project 3", "Project 2"}));
    EXPECT_TRUE(menuTexts().contains("Recent Projects"));

    // The last-project item opens folders[5] (Project 6), and the recent item at index 2 is
    // Project 4, held in folders[3].
    delegate->openLastProjectItem()->trigger();
    ASSERT_EQ(openedEditors.size(), 1u);
    EXPECT_EQ(openedEditors[0].folder, folders[5]);

    delegate->recentProjectItems()[2]->trigger();
    ASSERT_EQ(openedEditors.size(), 2u);
    EXPECT_EQ(openedEditors[1].folder, folders[3]);

    // An action whose data is a number rather than a project, and a null action, are both ignored
    // by the open handler, so the editor count stays at two.
    QAction notAProject(QStringLiteral("x"));
    notAProject.setData(42);
    delegate->onOpenProjectFromMenu(&notAProject);
    delegate->onOpenProjectFromMenu(nullptr);
    EXPECT_EQ(openedEditors.size(), 2u);
}

// Each NotificationCounter counts posts of its command while it lives. Select source, start and
// stop all post the same toggle-recording command, and select source also brings back the hidden
// control bar.
TEST_F(StatusMenuTest, CommandsPostTheirNotifications) {
    NotificationCounter toggleRecording(commands::statusBarToggleRecording);
    NotificationCounter togglePause(commands::statusBarTogglePause);

    delegate->controlBarWindow()->hide();
    openMenu();
    delegate->toggleRecordingItem()->trigger();  // "Select Source to Record…"
    EXPECT_EQ(toggleRecording.count, 1);
    EXPECT_TRUE(delegate->controlBarWindow()->isVisible());

    recorder.previewing = true;
    openMenu();
    delegate->toggleRecordingItem()->trigger();  // "Start Recording"
    EXPECT_EQ(toggleRecording.count, 2);

    recorder.recording = true;
    openMenu();
    delegate->toggleRecordingItem()->trigger();  // "Stop Recording"
    EXPECT_EQ(toggleRecording.count, 3);
    delegate->togglePauseItem()->trigger();
    EXPECT_EQ(togglePause.count, 1);

    // Start chosen with a permission missing: onboarding, and the command
    // still goes to the control bar, which refuses to start on its own.
    recorder.recording = false;
    // Clearing the fixture's camera flag leaves a permission missing; the direct handler call must
    // both open onboarding and still post the command.
    camera = false;
    delegate->onToggleRecording();
    EXPECT_EQ(toggleRecording.count, 4);
    EXPECT_NE(delegate->onboardingWindow(), nullptr);
}

// The item's text is read while idle, then the recorder starts without a reopen, so the item still
// reads select source. Triggering it must post nothing and only show the control bar, so the
// handler has to go by the live recorder state rather than the item's text.
TEST_F(StatusMenuTest, SelectSourceWhileRecordingShowsTheControlBarWithoutStoppingTheRecording) {
    NotificationCounter toggleRecording(commands::statusBarToggleRecording);
    openMenu();
    ASSERT_EQ(delegate->toggleRecordingItem()->text(), "Select Source to Record…");
    // A recording started (by hot key) while the menu was open.
    recorder.recording = true;
    recorder.previewing = true;
    delegate->controlBarWindow()->hide();
    delegate->toggleRecordingItem()->trigger();
    EXPECT_EQ(toggleRecording.count, 0);
    EXPECT_TRUE(delegate->controlBarWindow()->isVisible());

    // Once the recorder no longer records, the same handler posts the command.
    recorder.recording = false;
    delegate->onSelectSource();
    EXPECT_EQ(toggleRecording.count, 1);
}

// The projects item opens the shared library window and brings back the hidden control bar; the
// window is hidden again because the manager is a process-wide shared instance.
TEST_F(StatusMenuTest, ProjectsSettingsAndQuit) {
    delegate->controlBarWindow()->hide();
    delegate->projectsItem()->trigger();
    ASSERT_NE(ProjectLibraryWindowManager::shared().window(), nullptr);
    EXPECT_TRUE(ProjectLibraryWindowManager::shared().window()->isVisible());
    EXPECT_TRUE(delegate->controlBarWindow()->isVisible());
    ProjectLibraryWindowManager::shared().window()->hide();

    delegate->controlBarWindow()->hide();
    delegate->onOpenSettings();
    EXPECT_EQ(settingsShown, 1);
    EXPECT_TRUE(delegate->controlBarWindow()->isVisible());

    // Quit is the last action and carries Ctrl+Q; triggering it is counted by the fixture's
    // terminations counter.
    QAction* quit = delegate->statusMenu()->actions().back();
    ASSERT_EQ(quit->text(), "Quit Kestrova");
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->trigger();
    EXPECT_EQ(terminations, 1);
}

}  // namespace
}  // namespace kestrova
