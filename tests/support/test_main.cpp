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
    const int result = RUN_ALL_TESTS();
    // What Kestrova's event loop does as it ends: windows closed last (an
    // editor window frees itself once closed) are freed while the application
    // still exists, so that none of their threads draws on after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
