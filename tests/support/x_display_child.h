#pragma once

#include <cstdlib>

namespace kestrova::testing {

// Runs the current test again as a child process of the test binary on the X
// display (QT_QPA_PLATFORM=xcb), reporting its output and result.
void runCurrentTestAsXChild();
bool isXChild();

}  // namespace kestrova::testing

// Widget tests that need real X windows start with this: in the parent the
// test is run again in a child process on the X display (skipped without one),
// in the child the test body goes on.
#define KESTROVA_RUN_ON_X_DISPLAY()                                             \
    if (!::kestrova::testing::isXChild()) {                                    \
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";     \
        ::kestrova::testing::runCurrentTestAsXChild();                         \
        return;                                                                \
    }
