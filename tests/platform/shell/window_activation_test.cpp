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
    platform::fillVisibleFrame(&window, false);
    EXPECT_EQ(window.frameGeometry(), available);

    window.setGeometry(10, 10, 200, 100);
    platform::fillVisibleFrame(&window, true);
    EXPECT_TRUE(kestrova::testing::waitUntil([&] { return window.frameGeometry() == available; }));

    QWidget fullScreen;
    fullScreen.showFullScreen();
    const QRect before = fullScreen.geometry();
    platform::fillVisibleFrame(&fullScreen, false);
    EXPECT_EQ(fullScreen.geometry(), before);
}
