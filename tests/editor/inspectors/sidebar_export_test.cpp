/*
 * Checks the sidebar's Export button on a loaded editor view. Each click opens export options
 * built fresh from the preferences, so choices from a cancelled dialog are dropped. While an
 * export runs the button is disabled, and it comes back once the file exists. The fixture's
 * preferences choose GIF, a folder under the test home, and no opening of the result, so the
 * export runs unattended.
 */
#include "editor/inspectors/editor_sidebar.h"
#include "editor/inspectors/sidebar_export_button.h"
#include "editor/ui/editor_view_fixture.h"
#include "export/export_settings_factory.h"

#include <QTest>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

// The sidebar's Export button on an editor window with a recording.
class SidebarExportTest : public testing::EditorViewTest {
protected:
    // Sets the shared preferences before any test opens the view, so defaultExportOptions reads
    // these values. The folder is created so that the save answer points into an existing
    // directory.
    SidebarExportTest() {
        AppPreferences& preferences = AppPreferences::shared();
        preferences.setDefaultExportFormat(ExportFormatOption::gif);
        preferences.setDefaultExportDirectory(QString::fromStdString(exports.string()));
        preferences.setAutoOpenExportedFile(false);
        fs::create_directories(exports);
    }

    // Initialized before the constructor body runs, so the body can already use it.
    fs::path exports = home.root() / "Exports";
};

TEST_F(SidebarExportTest, ExportOpensTheOptionsFromThePreferencesEveryTimeAndWaitsForARunningExport) {
    EditorView& view = open(recording("Demo.mov"));
    ASSERT_TRUE(loaded());
    EditorSidebar sidebar(view);
    sidebar.resize(380, 700);
    sidebar.show();
    SidebarExportButton* button = sidebar.exportButton();
    EXPECT_EQ(button->text(), "Export…");

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(view.showExportOptions());
    EXPECT_EQ(view.exportOptions(), defaultExportOptions(AppPreferences::shared()));
    EXPECT_EQ(view.exportOptions().format, ExportFormat::gif);
    // Choices of an earlier dialog are not kept.
    ExportOptions edited = view.exportOptions();
    edited.format = ExportFormat::video;
    edited.gifFPS = 30;
    view.setExportOptions(edited);
    view.cancelExportOptions();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view.exportOptions(), defaultExportOptions(AppPreferences::shared()));

    // While an export runs the button is off.
    savePanel.answer = exports / "Demo.gif";
    // The save answer is set first, so confirming writes to Demo.gif in the exports folder.
    view.confirmExportOptions();
    ASSERT_TRUE(waitUntil([&] { return view.isExporting(); }));
    EXPECT_FALSE(button->isEnabled());
    // Allows up to 60 s for the GIF export to finish before checking that the button is back on
    // and the file exists.
    ASSERT_TRUE(waitUntil([&] { return !view.isExporting(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(fs::exists(exports / "Demo.gif"));
}

}  // namespace
}  // namespace kestrova
