/*
 * A fixture that builds a coordinator around its own device manager, fed by a fake provider with
 * one plugged muxed device and granting camera and microphone access without asking. Recordings go
 * to a temporary folder under a scoped home. SetUp fills the display list and the shared app
 * state, then builds the device manager and the coordinator. TearDown stops the shared screen
 * capture and clears its callbacks, since that singleton outlives each test. It then destroys the
 * coordinator before the device manager it points at.
 */
#pragma once

// A coordinator whose device manager sees one iPhone, through the fake device
// provider (the phone's USB capture cannot run here); the screen capture and
// the writers are the real ones on the test session's X server.

#include "capture/device_fake_provider.h"
#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "platform/screen/display_list.h"
#include "recording/coordinator_test_support.h"
#include "recording/recording_coordinator.h"
#include "records/app_state.h"
#include "support/test_environment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kestrova::testing {

class IOSRouteTest : public ::testing::Test {
protected:
    // The fake device's capture size in pixels.
    static constexpr int phoneWidth = 1179;
    static constexpr int phoneHeight = 2556;

    void SetUp() override {
        displays = platform::listDisplays();
        ASSERT_FALSE(displays.empty());
        AppState::shared().setAvailableScreens(displays);
        auto provider = std::make_unique<FakeCaptureDeviceProvider>();
        // This raw pointer is kept so tests can still reach the provider after it moves into the
        // device manager.
        fake = provider.get();
        fake->plugged = {makeDevice("phone", "Anna's iPhone", CaptureMediaType::muxed,
                                    CaptureDeviceType::externalUnknown, phoneWidth, phoneHeight, "Apple Inc.",
                                    "iPhone16,1")};
        DeviceAccess access;
        access.cameraAuthorized = [] { return true; };
        access.microphone.request = [] { return QtFuture::makeReadyFuture(true); };
        access.microphone.openSettings = [] {};
        devices = std::make_unique<DeviceManager>(std::move(provider), std::move(access));
        RecordingCoordinator::Services services = servicesWritingTo(folder.path().toStdString());
        // The coordinator is pointed at this test's device manager instead of the system one, so
        // the fake phone is the only device it sees.
        services.deviceManager = devices.get();
        coordinator = std::make_unique<RecordingCoordinator>(std::move(services));
    }

    void TearDown() override {
        awaitDone(ScreenCaptureManager::shared().stopCapture());
        ScreenCaptureManager::shared().setOnFrame(nullptr);
        ScreenCaptureManager::shared().setOnAudioFrame(nullptr);
        // The coordinator goes first because it holds a raw pointer to the device manager.
        coordinator.reset();
        devices.reset();
    }

    // The session of the phone's capture that runs now, once it has started.
    std::shared_ptr<FakeSession> runningPhoneSession() {
        auto session = fake->lastSession();
        // Returns null when no session was made, or when it does not reach running within
        // waitUntil's default wait.
        if (!session || !waitUntil([&] { return session->isRunning(); })) return nullptr;
        return session;
    }

    static CaptureSource phoneSource() { return CaptureSource::iosDevice("phone", "Anna's iPhone"); }
    std::filesystem::path folderPath() const { return folder.path().toStdString(); }

    ScopedXdgHome home;
    // Declared before the manager and coordinator, so the folder and home outlive them even if
    // TearDown does not run.
    QTemporaryDir folder;
    std::vector<platform::DisplayInfo> displays;
    FakeCaptureDeviceProvider* fake = nullptr;
    std::unique_ptr<DeviceManager> devices;
    std::unique_ptr<RecordingCoordinator> coordinator;
};

}  // namespace kestrova::testing
