/*
 * Checks the settings window as a whole: the path abbreviation used by folder labels, the exact
 * tab titles enumFromText accepts, and SettingsWindowManager keeping one window that every show
 * reuses. The window test follows that single window through sidebar clicks, a close and reopen,
 * and a tab switch, checking its size, position and selection. The picture test shows each tab in
 * enum order and saves a screenshot. It then samples pixels of the sidebar rows and of the page to
 * confirm that only the current row is highlighted and that every page is drawn and differs from
 * the others. Each fixture deletes the window when it ends.
 */
#include "settings/abbreviated_path.h"
#include "settings/app_settings_view.h"
#include "settings_test_support.h"

#include <QListWidget>
#include <QTest>

#include <set>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::SettingsFixture;

// Paths with more than two components become ".../" plus the last two, for example
// "/Volumes/Work/Recordings/Projects" becomes ".../Recordings/Projects". A two-component path, one
// with a trailing slash, and the empty string are returned unchanged. Relative paths are cut the
// same way.
TEST(AbbreviatedPathTest, KeepsTheLastTwoComponentsOfDeepPaths) {
    const std::pair<const char*, const char*> cases[] = {
        {"/Volumes/Work/Recordings/Projects", ".../Recordings/Projects"},
        {"/Volumes/Work", "/Volumes/Work"},
        {"/home/bob/Kestrova Projects", ".../bob/Kestrova Projects"},
        {"/Volumes/Work/", "/Volumes/Work/"},
        {"relative/a/b/c", ".../b/c"},
        {"", ""},
    };
    // Streaming `path` labels any failure with its input.
    for (const auto& [path, shown] : cases) EXPECT_EQ(abbreviatedPath(path), shown) << path;
}

// Matching is exact in case and whitespace: "general" and "Shortcuts " both give nullopt.
TEST(AppSettingsTabTest, RawValuesAreTheTitlesExactly) {
    EXPECT_EQ(enumFromText<AppSettingsTab>("General"), AppSettingsTab::general);
    EXPECT_EQ(enumFromText<AppSettingsTab>("Export"), AppSettingsTab::export_);
    EXPECT_EQ(enumFromText<AppSettingsTab>("general"), std::nullopt);
    EXPECT_EQ(enumFromText<AppSettingsTab>("Shortcuts "), std::nullopt);
}

TEST(SettingsWindowTest, OneWindowShowsTheAskedTabEachTime) {
    SettingsFixture fixture;
    auto& manager = SettingsWindowManager::shared();
    // There is no window before the first show, which holds only because the previous fixture
    // deleted its window.
    EXPECT_EQ(manager.settingsWindow(), nullptr);

    QWidget* window = fixture.show(AppSettingsTab::general);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Kestrova Settings");
    // The content view is checked at 600×450, 50 pixels shorter than the 600×500 window.
    EXPECT_EQ(window->size(), QSize(600, 500));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(manager.content()->size(), QSize(600, 450));

    // The sidebar: four tabs in order, each with its symbol.
    QListWidget* sidebar = manager.content()->sidebar();
    ASSERT_EQ(sidebar->count(), 4);
    const std::pair<const char*, const char*> rows[] = {
        {"General", "gear"}, {"Recording", "record.circle"}, {"Export", "square.and.arrow.up"}, {"Shortcuts", "keyboard"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sidebar->item(i)->text(), rows[i].first);
        EXPECT_EQ(sidebar->item(i)->icon().name(), rows[i].second);
    }
    EXPECT_GE(sidebar->width(), 150);

    // Clicking a row selects its tab; clicking it again keeps it selected.
    const QRect exportRow = sidebar->visualItemRect(sidebar->item(2));
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, exportRow.center());
    EXPECT_EQ(manager.content()->selectedTab(), AppSettingsTab::export_);
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, Qt::ControlModifier, exportRow.center());
    EXPECT_EQ(manager.content()->selectedTab(), AppSettingsTab::export_);
    EXPECT_EQ(sidebar->selectedItems().size(), 1);

    // Closing hides the window; the next show brings the same one back, in
    // place, on the asked tab.
    window->move(window->pos() + QPoint(17, 9));
    const QPoint moved = window->pos();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(fixture.show(AppSettingsTab::general), window);
    EXPECT_EQ(window->pos(), moved);
    EXPECT_EQ(manager.content()->selectedTab(), AppSettingsTab::general);

    // Showing the open window again switches its tab.
    EXPECT_EQ(fixture.show(AppSettingsTab::shortcuts), window);
    EXPECT_EQ(manager.content()->selectedTab(), AppSettingsTab::shortcuts);
    EXPECT_EQ(manager.content()->sidebar()->currentRow(), 3);
    // Several shows must still leave just one AppSettingsView; the pages are switched, not
    // rebuilt.
    EXPECT_EQ(window->findChildren<AppSettingsView*>().size(), 1);
}

// A picture of each tab for a person to judge, and the pixels that show the
// tab: its row of the sidebar highlighted alone, and a page of its own.
TEST(SettingsWindowTest, WritesAPictureOfEachTab) {
    SettingsFixture fixture;
    auto& manager = SettingsWindowManager::shared();
    std::vector<QImage> pages;
    for (AppSettingsTab tab : enumCases<AppSettingsTab>()) {
        SCOPED_TRACE(enumText(tab).toStdString());
        QWidget* window = fixture.show(tab);
        // The short wait lets pending paints finish before anything is grabbed.
        QTest::qWait(20);
        testing::saveScreenshot(window, QStringLiteral("settings_") + enumText(tab).toLower());

        QListWidget* sidebar = manager.content()->sidebar();
        const QImage rows = sidebar->viewport()->grab().toImage();
        // One pixel per row is sampled, 4 pixels in from the right edge at mid-height, so rows are
        // compared by their background shade.
        const auto rowShade = [&](int row) {
            const QRect item = sidebar->visualItemRect(sidebar->item(row));
            return rows.pixelColor(item.right() - 4, item.center().y());
        };
        const int current = sidebar->currentRow();
        ASSERT_EQ(current, int(tab));
        // Any row other than the current one serves as the reference for an unhighlighted shade:
        // row 1 when row 0 is current, otherwise row 0.
        const int other = current == 0 ? 1 : 0;
        for (int row = 0; row < sidebar->count(); ++row) {
            if (row == current) continue;
            EXPECT_NE(rowShade(row), rowShade(current)) << "row " << row << " looks like the current one";
            EXPECT_EQ(rowShade(row), rowShade(other)) << "row " << row << " looks highlighted";
        }

        // The page: controls and text drawn, unlike every other tab's.
        QWidget* page = manager.content()->selectedTabView();
        ASSERT_NE(page, nullptr);
        const QImage drawn = page->grab().toImage();
        std::set<QRgb> shades;
        // Every third pixel is sampled in both directions. More than 8 distinct colours rules out
        // a blank or flat page.
        for (int y = 0; y < drawn.height(); y += 3)
            for (int x = 0; x < drawn.width(); x += 3) shades.insert(drawn.pixel(x, y));
        EXPECT_GT(shades.size(), 8u) << "an empty page";
        // The page must differ from every earlier tab's page, which catches a view that did not
        // switch.
        for (const QImage& other : pages) EXPECT_NE(drawn, other);
        pages.push_back(drawn);
    }
}

}  // namespace
}  // namespace kestrova
