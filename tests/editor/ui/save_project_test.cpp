#include "editor/window/editor_header_bar.h"
#include "editor/window/save_project_sheet.h"
#include "editor_view_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

class SaveProjectTest : public testing::EditorViewTest {
protected:
    SaveProjectSheet* openSheet() {
        QTest::mouseClick(view->findChild<EditorHeaderBar*>()->saveButton(), Qt::LeftButton);
        return view->saveProjectSheet();
    }

    static void retype(SaveProjectSheet* sheet, const QString& text) {
        sheet->nameField()->selectAll();
        QTest::keyClick(sheet->nameField(), Qt::Key_Backspace);
        QTest::keyClicks(sheet->nameField(), text);
    }

    QPushButton* headerSave() const { return view->findChild<EditorHeaderBar*>()->saveButton(); }
};

TEST_F(SaveProjectTest, TheSheetEditsTheNameInPlaceAndRefusesABlankOne) {
    EditorView& view = open(recording("Demo.mp4"));
    ASSERT_TRUE(loaded());
    SaveProjectSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->size(), QSize(420, 220));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->nameField()->text(), "Demo");
    EXPECT_EQ(sheet->nameField()->placeholderText(), "Project name");
    testing::saveScreenshot(sheet, "save_project_sheet");

    retype(sheet, "   ");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_FALSE(view.isSavingProject());
    EXPECT_TRUE(view.showSaveProjectSheet());

    // The header follows the typing; cancelling keeps what was typed.
    retype(sheet, "  Launch Day ");
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(view.currentProjectName(), "  Launch Day ");
    EXPECT_EQ(view.findChild<EditorHeaderBar*>()->title()->text(), "Kestrova - Editor —   Launch Day ");
    QTest::keyClick(sheet->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(view.showSaveProjectSheet());
    EXPECT_EQ(view.saveProjectSheet(), nullptr);
    EXPECT_EQ(view.currentProjectName(), "  Launch Day ");
    EXPECT_EQ(openSheet()->nameField()->text(), "  Launch Day ");
}

TEST_F(SaveProjectTest, SavingWritesAPackageAndLaterSavesGoToIt) {
    EditorView& view = open(recording("Demo.mp4"));
    ASSERT_TRUE(loaded());
    SaveProjectSheet* sheet = openSheet();
    retype(sheet, "My Demo");
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    // Busy until the package is written.
    EXPECT_TRUE(view.isSavingProject());
    EXPECT_EQ(sheet->saveButton()->text(), "Saving…");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_FALSE(headerSave()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !view.isSavingProject(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(view.showSaveProjectSheet());
    EXPECT_EQ(view.currentProjectFolderURL(), projects / "My Demo.kestrova");
    EXPECT_EQ(view.currentProjectName(), "My Demo");
    EXPECT_TRUE(headerSave()->isEnabled());
    const EditorProject first = EditorProject::read(projects / "My Demo.kestrova");

    // The next save keeps the project's identity, here under a new name.
    view.saveProject("Renamed");
    ASSERT_TRUE(waitUntil([&] { return !view.isSavingProject(); }, std::chrono::seconds(10)));
    EXPECT_EQ(view.currentProjectFolderURL(), projects / "Renamed.kestrova");
    EXPECT_EQ(EditorProject::read(projects / "Renamed.kestrova").id, first.id);
    EXPECT_FALSE(fs::exists(projects / "My Demo.kestrova"));

    // A blank name from elsewhere than the sheet keeps the current one.
    view.saveProject(" \n");
    ASSERT_TRUE(waitUntil([&] { return !view.isSavingProject(); }, std::chrono::seconds(10)));
    EXPECT_EQ(view.currentProjectName(), "Renamed");
    EXPECT_EQ(view.currentProjectFolderURL(), projects / "Renamed.kestrova");
}

TEST_F(SaveProjectTest, AFailedSaveKeepsTheSheetAndShowsWhy) {
    // The projects folder is a plain file: nothing can be written into it.
    writeText(file("Projects"), "a file");
    AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString(file("Projects").string()));
    EditorView& view = open(recording("Demo.mp4"));
    ASSERT_TRUE(loaded());
    SaveProjectSheet* sheet = openSheet();
    retype(sheet, "Lost");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.saveProjectFailedAlert() != nullptr; }, std::chrono::seconds(10)));
    EXPECT_FALSE(view.isSavingProject());
    EXPECT_EQ(view.saveProjectFailedAlert()->text(), *view.saveProjectError());
    EXPECT_FALSE(view.saveProjectError()->isEmpty());
    EXPECT_EQ(view.saveProjectSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), "Lost");
    EXPECT_EQ(sheet->saveButton()->text(), "Save");
    EXPECT_FALSE(view.currentProjectFolderURL());
    testing::saveScreenshot(view.saveProjectFailedAlert(), "save_project_failed_alert");
}

}  // namespace
}  // namespace kestrova
