/*
 * Shared fixture for the delegate tests: each test gets a delegate built on injected services,
 * with five permission flags read through lambdas by the onboarding manager, a fake recorder, and
 * counters in place of hot keys, settings and termination. SetUp installs an editor factory that
 * records each request and returns a plain widget. TearDown frees the delegate, clears the
 * factory, destroys leftover editor windows and runs deferred deletions. The checks read the flags
 * on every call, so a test can flip a flag at any point.
 */
#pragma once

#include "app_shell/app_delegate.h"
#include "app_shell/recorder_link.h"
#include "capture/permissions_onboarding_manager.h"
#include "platform/core/notification_center.h"
#include "recorder_ui/editor_window_manager.h"
#include "recorder_ui/shell_test_home.h"
#include "support/notification_counter.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestrova::testing {

// The recording engine's flags as a test sets them.
class FakeRecorder : public RecorderLink {
public:
    bool isRecording() const override { return recording; }
    bool isPaused() const override { return paused; }
    bool isPreviewing() const override { return previewing; }
    // Counts recovery requests without recovering anything.
    void recoverInterruptedRecordingIfNeeded() override { ++recoveries; }

    bool recording = false;
    bool paused = false;
    bool previewing = false;
    int recoveries = 0;
};

// An application delegate on fake permission checks, a fake recording engine
// and counted hot keys, settings and termination, in a private home. Editor
// windows record what they opened.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        EditorWindowManager::shared().setEditorViewFactory(
            [this](const std::filesystem::path& video, const std::optional<std::filesystem::path>& folder, bool zoom) {
                openedEditors.push_back({video, folder, zoom});
                return new QWidget;
            });
        makeDelegate();
    }

    void TearDown() override {
        delegate.reset();
        EditorWindowManager::shared().setEditorViewFactory({});
        destroyWindows(QStringLiteral("editorWindow"));
        // Runs deferred deletions so windows closed above are freed before the next test.
        flushDeferredDeletes();
    }

    // Tests needing other services, such as real hot keys, build their own delegate instead.
    void makeDelegate() {
        AppDelegate::Services services;
        services.permissions = &permissions;
        services.recorder = &recorder;
        services.startHotKeys = [this] { ++hotKeyStarts; };
        services.showSettings = [this] { ++settingsShown; };
        services.terminate = [this] { ++terminations; };
        delegate = std::make_unique<AppDelegate>(std::move(services));
    }

    PermissionsOnboardingManager::Checks checks() {
        // Positional order: screen recording, camera, microphone, accessibility, input monitoring.
        return {[this] { return screenRecording; }, [this] { return camera; }, [this] { return microphone; },
                [this] { return accessibility; }, [this] { return inputMonitoring; }};
    }

    struct OpenedEditor {
        std::filesystem::path video;
        std::optional<std::filesystem::path> folder;
        bool allowsInitialAutoZoom;
    };

    ShellTestHome home;
    bool screenRecording = true;
    bool camera = true;
    bool microphone = true;
    bool accessibility = true;
    bool inputMonitoring = true;
    PermissionsOnboardingManager permissions{checks()};
    FakeRecorder recorder;
    int hotKeyStarts = 0;
    int settingsShown = 0;
    int terminations = 0;
    std::vector<OpenedEditor> openedEditors;
    std::unique_ptr<AppDelegate> delegate;
};

}  // namespace kestrova::testing
