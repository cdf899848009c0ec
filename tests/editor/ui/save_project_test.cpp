/*
 * Drives the editor's "save project" flow through the widgets: the header's save button opens a
 * sheet, the name is typed into its field, and Return or the sheet's button starts a save that
 * writes a package folder in the background. Each test polls isSavingProject until the write ends.
 * The tests check that the name is validated, that saving under a new name moves the package but
 * keeps the project's id and every file it refers to, and that a failed write keeps the sheet open
 * with an alert.
 */
#include "editor/window/editor_header_bar.h"
#include "editor/window/save_project_sheet.h"
#include "editor_view_fixture.h"
#include "platform/media/movie_info.h"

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
    // Returns whatever sheet the view holds after the click, which is null if none opened; callers
    // check this before using it.
    SaveProjectSheet* openSheet() {
        QTest::mouseClick(view->findChild<EditorHeaderBar*>()->saveButton(), Qt::LeftButton);
        return view->saveProjectSheet();
    }

    // Selecting all and pressing Backspace empties the field first, so the new text replaces the
    // old one instead of being added to it. Every character arrives as a key press, so anything
    // that follows the typing, such as the header title, is exercised.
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

    // A name of spaces alone counts as blank. The Save button is disabled, and Return neither
    // starts a save nor closes the sheet.
    retype(sheet, "   ");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    EXPECT_FALSE(view.isSavingProject());
    EXPECT_TRUE(view.showSaveProjectSheet());

    // The header follows the typing; cancelling keeps what was typed.
    retype(sheet, "  Launch Day ");
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // While typing, the name is kept exactly as typed, spaces included. The spaces are dropped
    // only in the saved name, which the next test shows.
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
    // The save runs in the background, so the test waits up to 10 s for it. Once it ends, the
    // sheet closes and the header button is enabled again.
    ASSERT_TRUE(waitUntil([&] { return !view.isSavingProject(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(view.showSaveProjectSheet());
    EXPECT_EQ(view.currentProjectFolderURL(), projects / "My Demo.kestrova");
    EXPECT_EQ(view.currentProjectName(), "My Demo");
    EXPECT_TRUE(headerSave()->isEnabled());
    // Read now so the project id can be compared after the rename.
    const EditorProject first = EditorProject::read(projects / "My Demo.kestrova");

    // The next save keeps the project's identity, here under a new name.
    view.saveProject("Renamed");
    ASSERT_TRUE(waitUntil([&] { return !view.isSavingProject(); }, std::chrono::seconds(10)));
    EXPECT_EQ(view.currentProjectFolderURL(), projects / "Renamed.kestrova");
    EXPECT_EQ(EditorProject::read(projects / "Renamed.kestrova").id, first.id);
    // The package was moved, not copied: the old folder is gone.
    EXPECT_FALSE(fs::exists(projects / "My Demo.kestrova"));

    // A blank name from elsewhere than the sheet keeps the current one.
    view.saveProject(" \n");
    ASSERT_TRUE(waitUntil([&] { return !view.isSavingProject(); }, std::chrono::seconds(10)));
    EXPECT_EQ(view.currentProjectName(), "Renamed");
    EXPECT_EQ(view.currentProjectFolderURL(), projects / "Renamed.kestrova");
}

// A project opened from its package and saved under a new name moves the
// package; the window then finds every file of the project in its new place:
// the next saves keep them all, an export reads them, and the project opens
// again with its sound.
TEST_F(SaveProjectTest, AMovedPackageKeepsEveryFileThroughSavesAndExports) {
    const fs::path exports = home.root() / "Exports";
    fs::create_directories(exports);
    // Turned off so that the export later in the test does not open the file it writes.
    AppPreferences::shared().setAutoOpenExportedFile(false);
    // A first save of a recording with its side files, camera movie, a sound
    // of its own and a picture as background makes the package.
    EditorView& recorded = open(trackedRecording("Take.mp4", true));
    ASSERT_TRUE(loaded());
    testing::writeWav(file("Rain.wav"), std::vector<int16_t>(2 * 48000, 3000));
    recorded.viewModel().setCustomBackgroundSound(file("Rain.wav"));
    QImage picture(32, 18, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    recorded.viewModel().setCustomImage(picture);
    recorded.viewModel().setSelectedWallpaper(QStringLiteral("custom"));
    recorded.saveProject("Demo");
    ASSERT_TRUE(waitUntil([&] { return !recorded.isSavingProject(); }, std::chrono::seconds(20)));
    const fs::path demo = projects / "Demo.kestrova";
    ASSERT_EQ(recorded.currentProjectFolderURL(), demo);

    // Every file the package must contain, named relative to the package folder.
    const std::vector<std::string> packageFiles = {"main.mp4", "main_mouse.json", "main_keyboard.json",
                                                   "main_camera.mp4", "assets/custom_sound.wav",
                                                   "assets/custom_background.png"};
    // Checks that the project file records the relative names of the camera movie, sound and
    // background, that each expected file is present, and that the packaged sound has the same
    // bytes as the source sound.
    const auto keepsEveryFile = [&](const fs::path& package) {
        const EditorProject saved = EditorProject::read(package);
        EXPECT_EQ(saved.cameraVideoFile, "main_camera.mp4");
        EXPECT_EQ(saved.customSoundFile, "assets/custom_sound.wav");
        EXPECT_EQ(saved.customBackgroundImageFile, "assets/custom_background.png");
        for (const std::string& name : packageFiles) EXPECT_TRUE(fs::is_regular_file(package / name)) << name;
        EXPECT_EQ(readText(package / "assets/custom_sound.wav"), readText(file("Rain.wav")));
    };
    keepsEveryFile(demo);

    // The package opened in a window, saved under a new name, then saved
    // again the way Ctrl+S does.
    EditorView& view = open(demo / "main.mp4", demo, false);
    ASSERT_TRUE(loaded());
    // Waits until the saved project has been applied, so the URLs read next come from the package
    // and not from defaults.
    ASSERT_TRUE(waitUntil([&] { return view.didApplyLoadedProject(); }));
    ASSERT_EQ(view.viewModel().customBackgroundSoundURL(), demo / "assets/custom_sound.wav");
    view.saveProject("Renamed");
    ASSERT_TRUE(waitUntil([&] { return !view.isSavingProject(); }, std::chrono::seconds(20)));
    const fs::path renamed = projects / "Renamed.kestrova";
    ASSERT_EQ(view.currentProjectFolderURL(), renamed);
    EXPECT_FALSE(fs::exists(demo));
    EXPECT_EQ(view.videoURL(), renamed / "main.mp4");
    EXPECT_EQ(view.viewModel().mainVideoURL(), renamed / "main.mp4");
    EXPECT_EQ(view.viewModel().cameraVideoURL(), renamed / "main_camera.mp4");
    EXPECT_EQ(view.viewModel().customBackgroundSoundURL(), renamed / "assets/custom_sound.wav");
    keepsEveryFile(renamed);
    // Each pass saves through the sheet under the name already in its field, so the package is
    // written in place. The files must stay after each save, and no error may be reported.
    for (int save = 0; save < 2; ++save) {
        SaveProjectSheet* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !view.isSavingProject(); }, std::chrono::seconds(20)));
        EXPECT_EQ(view.saveProjectError(), std::nullopt);
        keepsEveryFile(renamed);
    }

    // The export reads the moved package, its sound mixed in.
    savePanel.answer = exports / "Renamed.mp4";
    view.presentExportSavePanel(view.exportOptions());
    ASSERT_TRUE(waitUntil([&] { return !view.isExporting(); }, std::chrono::seconds(120)));
    EXPECT_EQ(view.exportFailedAlert(), nullptr);
    ASSERT_EQ(view.exportedFileURL(), exports / "Renamed.mp4");
    // An audio track in the output shows that the export found the sound at its new place in the
    // moved package.
    EXPECT_FALSE(platform::readMovieInfo(exports / "Renamed.mp4").audioTracks.empty());
    keepsEveryFile(renamed);

    EditorView& reopened = open(renamed / "main.mp4", renamed, false);
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(waitUntil([&] { return reopened.didApplyLoadedProject(); }));
    EXPECT_EQ(reopened.viewModel().customBackgroundSoundURL(), renamed / "assets/custom_sound.wav");
    EXPECT_EQ(reopened.viewModel().cameraVideoURL(), renamed / "main_camera.mp4");
    EXPECT_TRUE(reopened.viewModel().mouseTrackData());
    testing::saveScreenshot(host, "moved_package_reopened");
}

TEST_F(SaveProjectTest, AFailedSaveKeepsTheSheetAndShowsWhy) {
    // The projects folder is a plain file: nothing can be written into it.
    writeText(file("Projects"), "a file");
    // Because the save location is a plain file, the write fails and the error path can be tested
    // without mocking.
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
    // On failure the same sheet stays open, with the typed name and its button reset from
    // "Saving…" to "Save". No project folder is recorded.
    EXPECT_EQ(view.saveProjectSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), "Lost");
    EXPECT_EQ(sheet->saveButton()->text(), "Save");
    EXPECT_FALSE(view.currentProjectFolderURL());
    testing::saveScreenshot(view.saveProjectFailedAlert(), "save_project_failed_alert");
}

}  // namespace
}  // namespace kestrova
