#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs inside a Qt application so that main-thread dispatch,
// timers and widgets behave as in Kestrova itself. Widgets draw offscreen
// unless a test run asks for a real display platform.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
