/*
 * Drives the editor window end to end on a generated 320x180 recording. The manager opens the
 * movie, and the test waits until the window fills the primary screen's available area and the
 * view model reports the video size. It then checks where the sidebar sits, and exercises the
 * rail, the annotation palette and the export button with real mouse clicks, saving screenshots as
 * each state settles. The fixture writes the movie before any test body opens it, and TearDown
 * destroys windows named editorWindow so a test never inherits one.
 */
#include "editor/inspectors/annotation_inspector.h"
#include "editor/inspectors/annotation_palette.h"
#include "editor/inspectors/editor_sidebar.h"
#include "editor/inspectors/sidebar_card.h"
#include "editor/inspectors/sidebar_export_button.h"
#include "editor/inspectors/sidebar_rail.h"
#include "editor/inspectors/style_tile.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "recorder_ui/editor_window_manager.h"
#include "shell_test_home.h"
#include "support/generated_media.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::waitUntil;

// The editor window the application opens, on a landscape recording.
class EditorWindowSidebarTest : public ::testing::Test {
protected:
    EditorWindowSidebarTest() {
        testing::GeneratedMovie movie;
        movie.width = 320;
        movie.height = 180;
        testing::writeGeneratedMovie(video, movie);
    }
    void TearDown() override { testing::destroyWindows(QStringLiteral("editorWindow")); }

    testing::ShellTestHome home;
    // Built from home, so home must stay declared above it: members are initialized in declaration
    // order.
    std::filesystem::path video = home.home.root() / "Recording.mp4";
    EditorWindowManager manager;
};

TEST_F(EditorWindowSidebarTest, TheSidebarFillsTheWindowsRightColumnAndDrivesTheWindow) {
    manager.openEditorWindow(video, std::nullopt, false);
    QWidget* window = manager.editorWindow();
    ASSERT_NE(window, nullptr);
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // Polled rather than checked once, since the frame geometry only has to match the available
    // area after the window has been placed.
    ASSERT_TRUE(waitUntil([&] { return window->frameGeometry() == visible; }));
    auto* view = window->findChild<EditorView*>();
    ASSERT_NE(view, nullptr);
    // The video size is known only once the recording has been read, so this wait is given an
    // explicit 10 second limit.
    ASSERT_TRUE(waitUntil([&] { return view->viewModel().videoSize() == QSizeF(320, 180); },
                          std::chrono::seconds(10)));

    auto* sidebar = window->findChild<EditorSidebar*>();
    ASSERT_NE(sidebar, nullptr);
    // No widget named sidebarStandIn may remain once the real sidebar is in place.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("sidebarStandIn")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return sidebar->isVisible() && sidebar->width() == 380; }));
    // The sidebar's origin is mapped into window coordinates. QRect::right() is left + width - 1,
    // hence the - 1 below. For a 1920 wide window, a 380 wide column starts at 1540 and ends at
    // 1919.
    const QRect column(sidebar->mapTo(window, QPoint(0, 0)), sidebar->size());
    EXPECT_EQ(column.right(), window->width() - 1) << "the column on the window's right edge";
    EXPECT_EQ(column.top(), 0);
    EXPECT_EQ(column.bottom(), window->height() - 1) << "the column runs the window's full height";
    EXPECT_EQ(sidebar->visibleCards().size(), 6u) << "a landscape recording's sections";

    // A rail click scrolls its card to the top of the visible area.
    SidebarRailButton* cursor = sidebar->rail()->button(SidebarNavSection::cursor);
    QTest::mouseClick(cursor, Qt::LeftButton);
    EXPECT_EQ(view->sidebarNavSelection(), SidebarNavSection::cursor);
    SidebarCard* cursorCard = sidebar->card(SidebarCardID::of(SidebarNavSection::cursor));
    QScrollBar* bar = sidebar->scrollArea()->verticalScrollBar();
    EXPECT_TRUE(waitUntil([&] {
        // A card near the bottom cannot scroll to the very top, so the expected value is its y
        // clamped to the bar's maximum. The value > 0 check proves that a scroll happened at all.
        return bar->value() == std::min(cursorCard->y(), bar->maximum()) && bar->value() > 0;
    })) << "scrolled to the cursor card";
    // Lets pending events, such as repaints, run before the screenshot is taken.
    testing::spinEventLoop(std::chrono::milliseconds(50));
    testing::saveScreenshot(window, "editor_window_sidebar");

    // An annotation added on the palette is selected: its inspector takes the
    // column in place of the rail.
    const std::size_t before = view->viewModel().annotations().size();
    sidebar->selectSection(SidebarNavSection::annotations);
    auto* palette = sidebar->card(SidebarCardID::of(SidebarNavSection::annotations))->findChild<AnnotationPalette*>();
    ASSERT_NE(palette, nullptr);
    // The palette is indexed by position, so the text check on the next line guards that index.
    StyleTile* tip = palette->tiles()[3];
    ASSERT_EQ(tip->text(), "Tip");
    QTest::mouseClick(tip, Qt::LeftButton);
    ASSERT_EQ(view->viewModel().annotations().size(), before + 1);
    EXPECT_TRUE(waitUntil([&] { return !sidebar->rail()->isVisible(); }));
    // While the new annotation is selected, its card is the only visible card.
    EXPECT_EQ(sidebar->visibleCards(), std::vector{sidebar->card({SidebarCardID::Kind::annotation})});
    EXPECT_EQ(sidebar->annotationInspector()->title()->text(), "Text Properties");
    testing::spinEventLoop(std::chrono::milliseconds(50));
    testing::saveScreenshot(window, "editor_window_annotation_inspector");

    // Export opens the window's export options.
    QTest::mouseClick(sidebar->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(view->showExportOptions());
    view->cancelExportOptions();
}

}  // namespace
}  // namespace kestrova
