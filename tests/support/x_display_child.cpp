/*
 * Reruns the current test in a new process of this test binary, on the X11 (xcb) display platform.
 * KESTROVA_XCB_CHILD marks that process so isXChild() is true there. The child's output is copied
 * to stdout.
 */
#include "support/x_display_child.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace kestrova::testing {

bool isXChild() { return std::getenv("KESTROVA_XCB_CHILD") != nullptr; }

void runCurrentTestAsXChild() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("KESTROVA_XCB_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter suite.name selects only this one test in the child.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                            QString::fromUtf8(test->name()))});
    EXPECT_TRUE(child.waitForStarted());
    child.waitForFinished(180000);
    const QByteArray output = child.readAll();
    std::fputs(output.constData(), stdout);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    // A filter that matches nothing still exits with 0, so the line reporting one passed test is
    // required as well.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the child ran no test";
}

}  // namespace kestrova::testing
