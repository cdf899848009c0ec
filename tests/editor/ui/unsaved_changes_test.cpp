#include "editor/window/editor_header_bar.h"
#include "editor/window/save_project_sheet.h"
#include "editor_view_fixture.h"
#include "platform/input/input_xtest.h"
#include "support/x_display_child.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <QUndoStack>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
namespace ks = testing::keysym;
using testing::waitUntil;

// An editor window on the X display, closed the ways a user closes it: Ctrl+W
// typed on the keyboard, the window manager's close (its button or Alt+F4
// send the same message) and the application's own close when it quits.
class UnsavedChangesTest : public testing::EditorViewTest {
protected:
    enum class Close { ctrlW, windowManager, quit };

    void openActiveWindow() {
        open(recording("Demo.mp4"));
        ASSERT_TRUE(loaded());
        ASSERT_TRUE(waitUntil([&] { return view->viewModel().undoManager() != nullptr; }));
        host->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == host; }));
    }

    QUndoStack& undoStack() const { return *view->viewModel().undoManager(); }

    void edit() { view->viewModel().addAnnotation(AnnotationType::text); }

    // Moves the selected annotation: one "Edit Annotation" step, which edits
    // of the same annotation within a quarter second join.
    void move(double x) {
        ASSERT_TRUE(view->viewModel().selectedAnnotation()) << "an annotation is selected";
        Annotation moved = *view->viewModel().selectedAnnotation();
        moved.position.setX(x);
        view->viewModel().updateAnnotation(moved);
    }

    // Answers the next close question with the button titled `button`,
    // noting what it asked.
    void answerWith(const QString& button) {
        testing::answerMessageBox("unsavedChangesAlert", button, [this](QMessageBox* alert) {
            questions.push_back(alert->text());
            buttonTitles.clear();
            for (QAbstractButton* candidate : alert->buttons()) buttonTitles.push_back(candidate->text());
            testing::saveScreenshot(alert, "unsaved_changes_alert");
        });
    }

    // Closes the window; true when it is gone.
    bool close(Close how) {
        switch (how) {
        case Close::ctrlW:
            // After a question was answered, a window manager gives the
            // window its focus back. The test display has none, and an answer
            // given before the question got the focus leaves the focus
            // nowhere: the user clicks back into the window first.
            host->activateWindow();
            if (!waitUntil([&] { return QApplication::activeWindow() == host; })) {
                ADD_FAILURE() << "the window did not get the focus back";
                return false;
            }
            x.type({ks::controlL}, 'w');
            break;
        case Close::windowManager: x.requestClose(xcb_window_t(host->winId())); break;
        case Close::quit: return host->close();
        }
        waitUntil([&] { return !host->isVisible(); }, std::chrono::seconds(2));
        return !host->isVisible();
    }

    testing::XTestDriver x;
    std::vector<QString> questions;
    std::vector<QString> buttonTitles;
};

TEST_F(UnsavedChangesTest, EveryWayOfClosingAsksAndDoesWhatTheAnswerSays) {
    KESTROVA_RUN_ON_X_DISPLAY();
    for (const Close how : {Close::ctrlW, Close::windowManager, Close::quit}) {
        SCOPED_TRACE(int(how));
        questions.clear();
        openActiveWindow();
        edit();

        answerWith("Cancel");
        EXPECT_FALSE(close(how));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "Save changes to “Demo”?");
        std::sort(buttonTitles.begin(), buttonTitles.end());
        EXPECT_EQ(buttonTitles, (std::vector<QString>{"Cancel", "Don't Save", "Save"}));
        EXPECT_TRUE(view->hasUnsavedChanges());

        answerWith("Don't Save");
        EXPECT_TRUE(close(how));
        EXPECT_EQ(questions.size(), 2u);
        EXPECT_TRUE(fs::is_empty(projects)) << "nothing saved";
    }
}

TEST_F(UnsavedChangesTest, SaveWritesTheProjectBeforeTheWindowCloses) {
    KESTROVA_RUN_ON_X_DISPLAY();
    openActiveWindow();
    edit();
    answerWith("Save");
    EXPECT_TRUE(close(Close::windowManager));
    const fs::path package = projects / "Demo.kestrova";
    ASSERT_TRUE(fs::exists(package / "project.json"));
    EXPECT_EQ(EditorProject::read(package).editState.annotations.size(), 1u);
}

TEST_F(UnsavedChangesTest, AFailedSaveKeepsTheWindowOpenWithWhy) {
    KESTROVA_RUN_ON_X_DISPLAY();
    // The projects folder is a plain file: nothing can be written into it.
    writeText(file("Projects"), "a file");
    AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString(file("Projects").string()));
    openActiveWindow();
    edit();
    answerWith("Save");
    EXPECT_FALSE(close(Close::ctrlW));
    EXPECT_TRUE(host->isVisible());
    ASSERT_TRUE(waitUntil([&] { return view->saveProjectFailedAlert() != nullptr; }));
    EXPECT_TRUE(view->hasUnsavedChanges());
}

TEST_F(UnsavedChangesTest, OnlyEditsNotSavedOrUndoneAreAskedAbout) {
    KESTROVA_RUN_ON_X_DISPLAY();
    // A still clock: every keyed edit is within the joining interval.
    clock = [] { return 100.0; };
    // A fresh recording, automatic passes included, counts as saved.
    openActiveWindow();
    EXPECT_FALSE(view->hasUnsavedChanges());

    // An edit undone is no edit.
    edit();
    EXPECT_TRUE(view->hasUnsavedChanges());
    x.type({ks::controlL}, 'z');
    EXPECT_TRUE(waitUntil([&] { return !view->hasUnsavedChanges(); }));
    // Ctrl+Shift+Z and Ctrl+Y redo it.
    x.type({ks::controlL, ks::shiftL}, 'z');
    EXPECT_TRUE(waitUntil([&] { return view->hasUnsavedChanges(); }));
    x.type({ks::controlL}, 'z');
    EXPECT_TRUE(waitUntil([&] { return !view->hasUnsavedChanges(); }));
    x.type({ks::controlL}, 'y');
    EXPECT_TRUE(waitUntil([&] { return view->hasUnsavedChanges(); }));

    // Ctrl+S is the header's "Save Project…"; once saved, closing asks nothing.
    x.type({ks::controlL}, 's');
    ASSERT_TRUE(waitUntil([&] { return view->saveProjectSheet() != nullptr; }));
    QTest::keyClick(view->saveProjectSheet()->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !view->isSavingProject() && !view->showSaveProjectSheet(); }));
    EXPECT_FALSE(view->hasUnsavedChanges());

    // An edit after the save is unsaved, even one that would have joined
    // the step before the save.
    move(0.3);
    view->saveProject({});
    ASSERT_TRUE(waitUntil([&] { return !view->isSavingProject(); }));
    EXPECT_FALSE(view->hasUnsavedChanges());
    move(0.4);
    EXPECT_TRUE(view->hasUnsavedChanges());
    undoStack().undo();
    EXPECT_FALSE(view->hasUnsavedChanges());
    host->activateWindow();
    EXPECT_TRUE(close(Close::ctrlW));
    EXPECT_TRUE(questions.empty());
}

}  // namespace
}  // namespace kestrova
