#pragma once

#include "capture/device_manager.h"
#include "capture/device_fake_provider.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QFuture>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrova::testing {

// Collects what the code under test prints to standard output. Session
// starts still running in the background finish first, so that their lines
// do not land in the capture.
class StdoutCapture {
public:
    StdoutCapture() {
        QThreadPool::globalInstance()->waitForDone(5000);
        ::testing::internal::CaptureStdout();
    }
    ~StdoutCapture() { text(); }
    const std::string& text() {
        if (!taken_) {
            taken_ = true;
            text_ = ::testing::internal::GetCapturedStdout();
        }
        return text_;
    }
    bool hasLine(const std::string& line) { return ("\n" + text()).find("\n" + line + "\n") != std::string::npos; }

private:
    bool taken_ = false;
    std::string text_;
};

// A DeviceManager on the fake provider, with access the test grants or refuses.
class DeviceManagerTest : public ::testing::Test {
protected:
    void makeManager(std::vector<CaptureDevice> devices = {}) {
        auto provider = std::make_unique<FakeCaptureDeviceProvider>();
        fake = provider.get();
        fake->plugged = std::move(devices);
        DeviceAccess access;
        access.cameraAuthorized = [this] { return cameraAllowed; };
        access.microphone.request = [this] { return QtFuture::makeReadyFuture(microphoneAllowed); };
        access.microphone.openSettings = [this] { ++microphoneSettingsOpened; };
        manager = std::make_unique<DeviceManager>(std::move(provider), std::move(access));
    }

    // Waits for a session's dispatched start to have run.
    static bool waitRunning(const std::shared_ptr<FakeSession>& session) {
        return session && waitUntil([&] { return session->isRunning(); });
    }

    // Runs a microphone start to its end; returns the error message, empty on success.
    std::string startMicrophone(std::optional<CaptureDevice> device) {
        QFuture<void> future = manager->startMicrophoneCapture(std::move(device));
        waitUntil([&] { return future.isFinished(); });
        try {
            future.waitForFinished();
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    bool cameraAllowed = true;
    bool microphoneAllowed = true;
    int microphoneSettingsOpened = 0;
    FakeCaptureDeviceProvider* fake = nullptr;
    std::unique_ptr<DeviceManager> manager;
};

inline platform::VideoFrame solidFrame(int width, int height, double time) {
    platform::VideoFrame frame = platform::VideoFrame::allocate(width, height);
    std::fill(frame.data(), frame.data() + frame.byteCount(), uint8_t(0x80));
    frame.setTime(time);
    return frame;
}

inline platform::AudioBuffer toneBuffer(double time) {
    platform::AudioBuffer buffer;
    buffer.time = time;
    buffer.samples.assign(960 * 2, 0.25f);
    return buffer;
}

}  // namespace kestrova::testing
