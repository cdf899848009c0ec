/*
 * Tests EditorWindowManager. Each open makes a new window that shows at 900 by 600, then grows to
 * the available screen area, and carries an undo stack. The window hosts an EditorView, or a view
 * from an installed factory, built with the caller's arguments. Closing a window must free it and
 * the preview threads of its editor. closeEditorWindows asks about unsaved edits and stops when
 * the answer is Cancel. TearDown destroys the windows named editorWindow so tests do not see each
 * other's windows.
 */
#include "platform/shell/window_undo_stack.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "editor/window/preview_canvas.h"
#include "recorder_ui/editor_window_manager.h"
#include "shell_test_home.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::waitUntil;

class EditorWindowManagerTest : public ::testing::Test {
protected:
    void TearDown() override { testing::destroyWindows(QStringLiteral("editorWindow")); }

    EditorWindowManager manager;
};

TEST_F(EditorWindowManagerTest, EachOpenMakesANewWindowThatFillsTheVisibleArea) {
    manager.openEditorWindow("/recordings/Kestrova 2025-03-01 10-00-00.mp4", std::nullopt, true);
    QWidget* first = manager.editorWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Kestrova - Editor");
    // Shown first at its initial size, then grown on the next turn.
    EXPECT_EQ(first->size(), QSize(900, 600));
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(waitUntil([&] { return first->frameGeometry() == visible; }));
    EXPECT_NE(platform::windowUndoStack(first), nullptr);

    manager.openEditorWindow("/projects/Demo.kestrova/main.mp4", std::filesystem::path("/projects/Demo.kestrova"),
                             false);
    QWidget* second = manager.editorWindow();
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(second->windowTitle(), "Kestrova - Editor");
    // Opening the second window leaves the first one open, so two editor windows are visible.
    EXPECT_EQ(testing::visibleWindows(QStringLiteral("editorWindow")).size(), 2u);

    auto* recording = first->findChild<EditorView*>();
    auto* project = second->findChild<EditorView*>();
    ASSERT_NE(recording, nullptr);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(recording->videoURL(), "/recordings/Kestrova 2025-03-01 10-00-00.mp4");
    EXPECT_FALSE(recording->projectFolderURL());
    // allowsInitialAutoZoom follows the third argument: true for the recording and false for the
    // project.
    EXPECT_TRUE(recording->allowsInitialAutoZoom());
    EXPECT_EQ(project->projectFolderURL(), std::filesystem::path("/projects/Demo.kestrova"));
    EXPECT_FALSE(project->allowsInitialAutoZoom());
    ASSERT_TRUE(waitUntil([&] { return second->frameGeometry() == visible; }));
    testing::saveScreenshot(second, "editor_window");
}

TEST_F(EditorWindowManagerTest, HostsTheInstalledEditorViewWithTheCallersArguments) {
    std::filesystem::path video;
    std::optional<std::filesystem::path> folder;
    bool autoZoom = false;
    // The factory records the three arguments it receives and returns a named widget, so the test
    // can check that the window hosts it.
    manager.setEditorViewFactory([&](const std::filesystem::path& v, const std::optional<std::filesystem::path>& f,
                                     bool zoom) {
        video = v;
        folder = f;
        autoZoom = zoom;
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("installedEditor"));
        return view;
    });
    manager.openEditorWindow("/r/a.mp4", std::nullopt, true);
    EXPECT_EQ(video, "/r/a.mp4");
    EXPECT_FALSE(folder);
    EXPECT_TRUE(autoZoom);
    EXPECT_NE(manager.editorWindow()->findChild<QWidget*>(QStringLiteral("installedEditor")), nullptr);
}

// A closed window goes with its editor, the last one opened too: nothing of
// it is left to draw, decode or play when Kestrova ends.
TEST_F(EditorWindowManagerTest, EveryClosedWindowIsFreedWithTheThreadsOfItsEditor) {
    // The thread count before any editor is opened is the baseline that must be reached again at
    // the end.
    const int idleThreads = testing::previewThreads();
    QTemporaryDir folder;
    const std::filesystem::path movie = std::filesystem::path(folder.path().toStdString()) / "Recording.mp4";
    // Ninety frames with a moving bar make playback produce changing pictures.
    testing::writeGeneratedMovie(movie, {.frames = 90, .movingBar = true});
    manager.openEditorWindow(movie, std::nullopt, false);
    QPointer<QWidget> earlier = manager.editorWindow();
    manager.openEditorWindow(movie, std::nullopt, false);
    QPointer<QWidget> last = manager.editorWindow();
    EXPECT_GT(testing::previewThreads(), idleThreads);

    // The last one plays, its preview drawing, when it is closed.
    EditorViewModel& model = last->findChild<EditorView*>()->viewModel();
    // Playing only starts after decoding reports a duration, with up to ten seconds allowed.
    ASSERT_TRUE(waitUntil([&] { return model.duration() > 0; }, std::chrono::seconds(10)));
    QSignalSpy pictures(last->findChild<PreviewCanvas*>(), &PreviewCanvas::pictureChanged);
    model.play();
    // Three picture changes show the preview is drawing when the window is closed.
    ASSERT_TRUE(waitUntil([&] { return pictures.size() >= 3; }));
    testing::saveScreenshot(last, "editor_window_playing");
    last->close();
    EXPECT_TRUE(waitUntil([&] { return testing::flushDeferredDeletes(), last.isNull(); }));
    // After the last window closes the manager reports no editor window, although the earlier one
    // is still open.
    EXPECT_EQ(manager.editorWindow(), nullptr);
    EXPECT_TRUE(earlier->isVisible());

    earlier->close();
    EXPECT_TRUE(waitUntil([&] { return testing::flushDeferredDeletes(), earlier.isNull(); }));
    EXPECT_TRUE(waitUntil([&] { return testing::previewThreads() <= idleThreads; }));
}

TEST_F(EditorWindowManagerTest, QuittingClosesTheEditorsUnlessTheUserKeepsOneWithUnsavedEdits) {
    manager.openEditorWindow("/r/untouched.mp4", std::nullopt, false);
    QPointer<QWidget> untouched = manager.editorWindow();
    manager.openEditorWindow("/r/edited.mp4", std::nullopt, false);
    QPointer<QWidget> edited = manager.editorWindow();
    EditorViewModel& model = edited->findChild<EditorView*>()->viewModel();
    // The undo manager must exist before the annotation can count as an unsaved edit.
    ASSERT_TRUE(waitUntil([&] { return model.undoManager() != nullptr; }));
    model.addAnnotation(AnnotationType::arrow);

    int asked = 0;
    const auto count = [&](QMessageBox*) { ++asked; };
    // The Cancel answer stops the quit. One question means only the edited window asked.
    testing::answerMessageBox(QStringLiteral("unsavedChangesAlert"), QStringLiteral("Cancel"), count);
    EXPECT_FALSE(EditorWindowManager::closeEditorWindows());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(edited->isVisible());

    // With "Don't Save" the quit goes ahead and closes every editor window, after exactly one more
    // question.
    testing::answerMessageBox(QStringLiteral("unsavedChangesAlert"), QStringLiteral("Don't Save"), count);
    EXPECT_TRUE(EditorWindowManager::closeEditorWindows());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(testing::visibleWindows(QStringLiteral("editorWindow")).empty());
}

}  // namespace
}  // namespace kestrova
