/*
 * Checks that fillVisibleFrame sets a window's frame to the primary screen's available area. A
 * full-screen window is left as it is. Visible frameless stay-on-top tool windows of the
 * application push the top down.
 */
#include "platform/shell/window_activation.h"

#include "support/test_environment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kestrova;

TEST(FillVisibleFrame, FillsTheAvailableScreenAreaUnlessFullScreen) {
    QWidget window;
    window.setGeometry(10, 10, 200, 100);
    window.show();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Passing false is checked right after the call. Passing true is only checked after waiting,
    // so that form may take effect later.
    platform::fillVisibleFrame(&window, false);
    EXPECT_EQ(window.frameGeometry(), available);

    window.setGeometry(10, 10, 200, 100);
    platform::fillVisibleFrame(&window, true);
    EXPECT_TRUE(kestrova::testing::waitUntil([&] { return window.frameGeometry() == available; }));

    QWidget fullScreen;
    // A full-screen window must keep its geometry, not shrink to the available area.
    fullScreen.showFullScreen();
    const QRect before = fullScreen.geometry();
    platform::fillVisibleFrame(&fullScreen, false);
    EXPECT_EQ(fullScreen.geometry(), before);
}

// Our own bar that stays on top (the control bar, at the top of the screen)
// never covers the window's top: the window starts below it.
TEST(FillVisibleFrame, KeepsClearOfOurOwnBarsThatStayOnTop) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget bar(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    bar.setGeometry(available.center().x() - 200, available.top() + 12, 400, 60);
    bar.show();
    ASSERT_TRUE(kestrova::testing::waitUntil([&] { return bar.isVisible(); }));
    QWidget window;
    window.show();
    platform::fillVisibleFrame(&window, false);
    // The bar is frameless, so its frame bottom is available top + 12 + 60 - 1 = top + 71. The
    // window then starts at top + 71 + 1 + 8 = top + 80, eight pixels below the bar.
    EXPECT_EQ(window.frameGeometry().top(), bar.frameGeometry().bottom() + 1 + 8);
    EXPECT_EQ(window.frameGeometry().bottom(), available.bottom());
    EXPECT_EQ(window.frameGeometry().left(), available.left());
    EXPECT_EQ(window.frameGeometry().right(), available.right());

    // The window is refilled after the bar hides, so the bar's earlier room must not linger.
    bar.hide();
    platform::fillVisibleFrame(&window, false);
    EXPECT_EQ(window.frameGeometry(), available) << "a hidden bar takes no room";
}
