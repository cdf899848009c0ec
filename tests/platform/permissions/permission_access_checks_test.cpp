/*
 * Checks the permission probes and the settings-pane launcher inside a test session. Environment
 * variables, a temporary device folder and a fake settings program on PATH steer the results.
 * ScopedEnvironment sets a variable for one test, then restores the old value or removes it. The
 * camera probe runs in a forked child with lowered ids, so that file permissions can actually
 * refuse it.
 */
#include "platform/permissions/access_checks.h"
#include "platform/permissions/settings_pane.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova::platform {
namespace {

// Sets an environment variable for the scope of one test.
class ScopedEnvironment {
public:
    // The name is kept only as a pointer, so it must outlive the object; every caller here passes
    // a string literal.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PermissionAccessChecks, DisplayRightsFollowTheXServer) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside scripts/test-session";
    EXPECT_TRUE(isScreenCaptureAllowed());
    EXPECT_TRUE(isAccessibilityTrusted());
    EXPECT_TRUE(isInputMonitoringAllowed());

    ScopedEnvironment noDisplay("DISPLAY", ":4999");
    EXPECT_FALSE(isScreenCaptureAllowed());
}

TEST(PermissionAccessChecks, MicrophoneIsRefusedOnlyByTheServerItself) {
    EXPECT_TRUE(isMicrophoneAccessAllowed());
    // A server that is not there refuses nothing; the capture reports it.
    ScopedEnvironment gone("PULSE_SERVER", "unix:/nonexistent/kestrova-pulse");
    EXPECT_TRUE(isMicrophoneAccessAllowed());
}

// Runs the camera check in a child process that has given up root, so that a
// device file it may not open really refuses it.
bool cameraAllowedForUnprivilegedUser(const std::filesystem::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        // The group ids are changed first, because once setresuid gives up root the process can no
        // longer change them. Exit code 2 marks a failed drop, 1 an allowed camera and 0 a refused
        // one.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
        // _exit ends the forked copy without running the parent's exit handlers or the test
        // framework's teardown.
        _exit(isCameraAccessAllowed(folder) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not drop privileges";
    return WEXITSTATUS(status) == 1;
}

TEST(PermissionAccessChecks, CameraIsRefusedWhenAVideoDeviceRefusesToOpen) {
    QTemporaryDir dev;
    const std::filesystem::path folder = dev.path().toStdString();
    // Lets others search the folder, so the child can reach files in it once it is no longer
    // privileged.
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(isCameraAccessAllowed(folder / "missing"));
    EXPECT_TRUE(cameraAllowedForUnprivilegedUser(folder)) << "no device is no refusal";

    std::ofstream(folder / "video0").put('x');
    // Mode 0600 keeps the child out of this file; the result staying true shows that names which
    // are not video devices are not tried.
    std::ofstream(folder / "videocard").put('x');  // not a video device name
    chmod((folder / "videocard").c_str(), 0600);
    chmod((folder / "video0").c_str(), 0666);
    EXPECT_TRUE(cameraAllowedForUnprivilegedUser(folder));

    chmod((folder / "video0").c_str(), 0600);
    // Now the one video device refuses the child, and the check reports the refusal.
    EXPECT_FALSE(cameraAllowedForUnprivilegedUser(folder));
}

TEST(PermissionAccessChecks, SettingsPaneStartsTheSettingsProgramWithoutAShell) {
    QTemporaryDir bin;
    const QString record = bin.filePath("arguments");
    const QString program = bin.filePath("gnome-control-center");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes each argument followed by '|' to the record file, so the single
        // argument camera gives "camera|" and a split or quoted argument would show.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(record).toUtf8());
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // PATH holds only the temporary folder, so the fake program is the only settings program that
    // can be found.
    ScopedEnvironment path("PATH", bin.path().toStdString());

    ASSERT_TRUE(openSettingsPane(SettingsPane::camera));
    // The program starts asynchronously, so the test waits for its record to be written.
    ASSERT_TRUE(testing::waitUntil([&] { return QFile(record).size() > 0; }));
    QFile written(record);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "camera|");
}

TEST(PermissionAccessChecks, SettingsPaneReportsWhenNoSettingsProgramExists) {
    QTemporaryDir empty;
    ScopedEnvironment path("PATH", empty.path().toStdString());
    // The folder on PATH is empty, so no settings program can be found and the call returns false.
    EXPECT_FALSE(openSettingsPane(SettingsPane::accessibility));
}

}  // namespace
}  // namespace kestrova::platform
