/*
 * Tests the project library view and its window manager against a ProjectStore that reads the test
 * home's projects folder. writeSavedProject creates packages with a creation and an update time,
 * and rowNames reads the listed names back in row order. Listing happens asynchronously, so the
 * tests poll with waitUntil before acting. Each row's open, delete and reveal actions are
 * triggered directly. A file manager spy records reveal requests, while scoped helpers remove the
 * folder opener or lock a package. TearDown destroys any editor window an Open created.
 */
#include "project/project_store.h"
#include "editor/window/editor_view.h"
#include "platform/shell/file_manager.h"
#include "recorder_ui/editor_window_manager.h"
#include "recorder_ui/project_library_view.h"
#include "recorder_ui/project_library_window_manager.h"
#include "recorder_ui/project_row.h"
#include "shell_test_home.h"
#include "support/file_manager_spy.h"
#include "support/file_system_refusals.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::utc;
using testing::waitUntil;
using testing::writeSavedProject;

// Reads each row's projectName label in the view's order, so comparing the lists checks order as
// well as names.
QStringList rowNames(const ProjectLibraryView& view) {
    QStringList names;
    for (ProjectRow* row : view.rows()) names << row->findChild<QLabel*>(QStringLiteral("projectName"))->text();
    return names;
}

class ProjectLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { testing::destroyWindows(QStringLiteral("editorWindow")); }

    testing::ShellTestHome home;
    ProjectStore store;
};

TEST_F(ProjectLibraryTest, ListsSavedProjectsByLatestUpdateAndShowsTheEmptyStateWithout) {
    ProjectLibraryView view(store);
    view.resize(720, 520);
    view.show();
    // With nothing written yet, the view shows its empty state.
    EXPECT_TRUE(view.showsEmptyState());
    testing::saveScreenshot(&view, "project_library_empty");

    // "Older" was created last but updated first: the update date orders.
    writeSavedProject(home.projects, "Older", utc(20), utc(2));
    // The arguments are the creation time, then the update time. Sorted by update, the rows are
    // Newest (10), Middle (5), Older (2).
    writeSavedProject(home.projects, "Newest", utc(1), utc(10));
    writeSavedProject(home.projects, "Middle", utc(3), utc(5));
    // Projects written after the view was shown appear only once it refreshes.
    view.refreshButton()->click();
    ASSERT_TRUE(waitUntil([&] { return rowNames(view) == QStringList{"Newest", "Middle", "Older"}; }));
    EXPECT_FALSE(view.showsEmptyState());
    const auto* updated = view.rows().front()->findChild<QLabel*>(QStringLiteral("projectUpdated"));
    EXPECT_EQ(updated->text(), ProjectRow::updatedText(utc(10)));
    EXPECT_TRUE(updated->text().startsWith("Updated: "));
}

TEST_F(ProjectLibraryTest, DeleteRemovesThePackageAndItsRowAndOpenStartsAnEditor) {
    const fs::path keep = writeSavedProject(home.projects, "Keep", utc(1), utc(2));
    const fs::path gone = writeSavedProject(home.projects, "Gone", utc(1), utc(3));
    ProjectLibraryView view(store);
    view.show();
    // Gone was updated at 3 and Keep at 2, so Gone is the first row.
    ASSERT_TRUE(waitUntil([&] { return rowNames(view) == QStringList{"Gone", "Keep"}; }));

    // The package is gone from disk as soon as the action returns. The row disappears later, hence
    // the wait below.
    view.rows().front()->deleteAction()->trigger();
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(keep));
    ASSERT_TRUE(waitUntil([&] { return rowNames(view) == QStringList{"Keep"}; }));
    EXPECT_FALSE(view.errorMessage());

    view.rows().front()->openButton()->click();
    QWidget* editor = EditorWindowManager::shared().editorWindow();
    ASSERT_NE(editor, nullptr);
    // Opening goes through the shared EditorWindowManager, whose editor points at the Keep
    // package.
    EXPECT_EQ(editor->findChild<EditorView*>()->projectFolderURL(), keep);

    testing::FileManagerSpy fileManager;
    view.rows().front()->revealAction()->trigger();
    ASSERT_EQ(fileManager.opened.size(), 1);
    // Reveal opens the folder that contains the package, not the package itself.
    EXPECT_EQ(fileManager.opened.front(), QUrl::fromLocalFile(QString::fromStdString(home.projects.string())));
}

// A desktop that cannot open folders: "Show in Files" says in the alert
// where the project is, once per attempt.
TEST_F(ProjectLibraryTest, ShowInFilesWithoutAFolderOpenerSaysWhereTheProjectIs) {
    writeSavedProject(home.projects, "Demo", utc(1), utc(2));
    ProjectLibraryView view(store);
    view.resize(720, 520);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return rowNames(view) == QStringList{"Demo"}; }));
    // Created after the rows load, so only the reveal attempts see a desktop with no folder
    // opener.
    testing::ScopedNoFileOpener noOpener;

    // Two attempts show that each one raises the alert again, and that accepting it clears
    // errorMessage.
    for (int attempt = 0; attempt < 2; ++attempt) {
        view.rows().front()->revealAction()->trigger();
        ASSERT_NE(view.errorAlert(), nullptr);
        EXPECT_EQ(view.errorAlert()->text(), platform::revealInFileManagerFailure(view.rows().front()->project().folderURL));
        EXPECT_TRUE(view.errorAlert()->text().contains(QString::fromStdString(home.projects.string())));
        EXPECT_TRUE(view.errorAlert()->text().contains(QStringLiteral("“Demo.kestrova”")));
        if (attempt == 0) testing::saveScreenshot(view.errorAlert(), "project_library_show_in_files_failed");
        view.errorAlert()->accept();
        EXPECT_FALSE(view.errorMessage());
    }
}

// The file system refuses the deletion: the alert says why in a plain
// sentence naming the project, and the package and its row stay.
TEST_F(ProjectLibraryTest, ARefusedDeleteSaysWhyAndKeepsTheProject) {
    const fs::path package = writeSavedProject(home.projects, "Locked", utc(1), utc(2));
    testing::ImmutableEntry locked(package);
    QString expected = QStringLiteral("“Locked” could not be deleted because it is locked against changes.");
    // Without an immutable flag, the fallback makes the parent folder read-only. Root ignores
    // permission bits, so under root no refusal can be produced and the test skips.
    if (!locked.applied()) {
        if (geteuid() == 0) GTEST_SKIP() << "this file system has no immutable flag";
        fs::permissions(home.projects, fs::perms::owner_read | fs::perms::owner_exec);
        expected = QStringLiteral("“Locked” could not be deleted because Kestrova may not change the folder it is in.");
    }
    ProjectLibraryView view(store);
    view.resize(720, 520);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return rowNames(view) == QStringList{"Locked"}; }));

    view.rows().front()->deleteAction()->trigger();
    ASSERT_TRUE(view.errorMessage());
    EXPECT_EQ(*view.errorMessage(), expected);
    ASSERT_NE(view.errorAlert(), nullptr);
    testing::saveScreenshot(view.errorAlert(), "project_library_delete_refused");
    view.errorAlert()->accept();
    // The lock and the folder permissions are undone before the package's files are checked.
    locked.lift();
    fs::permissions(home.projects, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_TRUE(fs::exists(package / "project.json"));
    EXPECT_TRUE(fs::exists(package / "main.mp4"));
    EXPECT_EQ(rowNames(view), QStringList{"Locked"});
}

TEST_F(ProjectLibraryTest, FailedActionsShowTheErrorAlertAndOpenNoEditor) {
    const fs::path broken = writeSavedProject(home.projects, "Broken", utc(1), utc(2));
    ProjectLibraryView view(store);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.rows().size() == 1; }));
    // Deleted outside Kestrova: still listed until the next refresh.
    fs::remove(broken / "project.json");
    QWidget* before = EditorWindowManager::shared().editorWindow();

    view.rows().front()->openButton()->click();
    // A failed open leaves the current editor window unchanged.
    EXPECT_EQ(EditorWindowManager::shared().editorWindow(), before);
    ASSERT_TRUE(view.errorMessage());
    ASSERT_NE(view.errorAlert(), nullptr);
    EXPECT_EQ(view.errorAlert()->windowTitle(), "Error");
    EXPECT_EQ(view.errorAlert()->text(), *view.errorMessage());
    EXPECT_TRUE(view.errorMessage()->contains("project.json")) << view.errorMessage()->toStdString();
    testing::saveScreenshot(view.errorAlert(), "project_library_error");

    // A second failure replaces the text of the alert on screen.
    QMessageBox* alert = view.errorAlert();
    // Setting a new message while the alert is up reuses the same box and only changes its text.
    view.setErrorMessage(QStringLiteral("second"));
    EXPECT_EQ(view.errorAlert(), alert);
    EXPECT_EQ(alert->text(), "second");
    alert->accept();
    // Accepting the alert clears the stored message.
    EXPECT_FALSE(view.errorMessage());
}

TEST_F(ProjectLibraryTest, WindowIsCreatedOnceAndBroughtBackOnTheNextShow) {
    writeSavedProject(home.projects, "Tour", utc(1), utc(2));
    ProjectLibraryWindowManager& manager = ProjectLibraryWindowManager::shared();
    manager.show();
    QWidget* window = manager.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Kestrova Projects");
    EXPECT_EQ(window->size(), QSize(720, 520));
    ASSERT_NE(manager.view(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return rowNames(*manager.view()) == QStringList{"Tour"}; }));
    testing::saveScreenshot(window, "project_library_window");

    // Closing only hides the window. The next show brings back the same window at the position it
    // was moved to, not a new one.
    window->close();
    window->move(window->pos() + QPoint(40, 30));
    const QPoint moved = window->pos();
    manager.show();
    EXPECT_EQ(manager.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), moved);
}

}  // namespace
}  // namespace kestrova

