/*
 * Tests camera capture through the device manager fixture and its fake provider. Starting capture
 * opens a fake session, and the test pushes frames to it from a separate thread. The frame must
 * land in the shared CameraBufferStorage at once, while the manager's latest frame and the onFrame
 * callback follow only on the main thread. It also covers replacing and stopping sessions, the log
 * lines on stdout, and the exceptions raised when access is refused or the fake device fails.
 */
#include "capture/camera_buffer_storage.h"
#include "capture/device_error.h"
#include "capture/device_test_fixture.h"

#include <QThread>

using namespace kestrova;
using kestrova::testing::makeDevice;
using kestrova::testing::solidFrame;
using kestrova::testing::StdoutCapture;
using kestrova::testing::waitUntil;

namespace {

class CameraCaptureTest : public kestrova::testing::DeviceManagerTest {
protected:
    // The shared buffer storage outlives each test, so it is emptied before the manager is built
    // with two video devices.
    void SetUp() override {
        CameraBufferStorage::shared().setBuffer({});
        makeManager({makeDevice("cam-1", "Webcam", CaptureMediaType::video, CaptureDeviceType::externalUnknown, 640,
                                480),
                     makeDevice("cam-2", "Laptop Camera", CaptureMediaType::video,
                                CaptureDeviceType::builtInWideAngleCamera, 1280, 720)});
    }
    // The indices rely on the manager sorting video devices by name: "Laptop Camera" sorts before
    // "Webcam", so index 0 is the laptop camera and index 1 the webcam.
    const CaptureDevice& webcam() { return manager->availableVideoDevices()[1]; }
    const CaptureDevice& laptopCamera() { return manager->availableVideoDevices()[0]; }
};

// Runs work and returns the message of any std::exception it throws, or an empty string when it
// returns normally; other thrown types are not caught.
std::string errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

}  // namespace

TEST_F(CameraCaptureTest, FramesReachStorageAtOnceAndTheMainThreadAfter) {
    std::vector<double> callbackTimes;
    bool callbackOnMain = true;
    // The callback records whether every call arrived on the application's main thread, along with
    // each frame's time.
    manager->camera().onFrame = [&](const platform::VideoFrame& frame) {
        callbackOnMain = callbackOnMain && QThread::currentThread() == qApp->thread();
        callbackTimes.push_back(frame.time());
    };
    StdoutCapture output;
    manager->startCameraCapture(webcam());
    const auto session = fake->lastSession();
    ASSERT_TRUE(waitRunning(session));
    EXPECT_EQ(session->videoLabel, "com.tavimar.camera");
    ASSERT_TRUE(manager->selectedVideoDevice());
    EXPECT_EQ(manager->selectedVideoDevice()->uniqueId, "cam-1");

    const platform::VideoFrame frame = solidFrame(32, 24, 1.5);
    // pushFrame joins its delivery thread, so the capture-side handler has finished when it
    // returns, which is what makes the next two checks meaningful.
    session->pushFrame(frame);
    // Stored on the capture thread, before the main thread has run.
    EXPECT_EQ(CameraBufferStorage::shared().buffer().data(), frame.data());
    // Nothing has spun the event loop yet, so the main-thread part of the delivery cannot have
    // run.
    EXPECT_FALSE(manager->latestCameraFrame());
    ASSERT_TRUE(waitUntil([&] { return callbackTimes.size() == 1; }));
    EXPECT_TRUE(callbackOnMain);
    ASSERT_TRUE(manager->latestCameraFrame());
    EXPECT_EQ(manager->latestCameraFrame()->data(), frame.data());  // shared, not copied

    // A delivery without a picture keeps the stored picture but is published.
    session->pushFrame(platform::VideoFrame());
    ASSERT_TRUE(waitUntil([&] { return callbackTimes.size() == 2; }));
    EXPECT_EQ(CameraBufferStorage::shared().buffer().data(), frame.data());
    // The latest frame becomes the empty delivery, while the storage keeps the earlier picture.
    EXPECT_FALSE(manager->latestCameraFrame()->isValid());

    EXPECT_TRUE(output.hasLine("Starting camera capture for device: Webcam"));
    EXPECT_TRUE(output.hasLine("Camera input added successfully"));
    EXPECT_TRUE(output.hasLine("Camera output added successfully"));
    EXPECT_TRUE(output.hasLine("Camera capture setup complete"));
    EXPECT_TRUE(output.hasLine("Camera session started running: true"));
}

// Starting a second device stops the first session, logs that, and moves the selection to cam-2.
TEST_F(CameraCaptureTest, StartingTwiceLeavesOneSessionAndStopClearsEverything) {
    int callbacks = 0;
    manager->camera().onFrame = [&](const platform::VideoFrame&) { ++callbacks; };
    manager->startCameraCapture(webcam());
    const auto first = fake->lastSession();
    ASSERT_TRUE(waitRunning(first));
    first->pushFrame(solidFrame(8, 8, 1));
    {
        StdoutCapture output;
        manager->startCameraCapture(laptopCamera());
        EXPECT_TRUE(output.hasLine("Stopped existing camera session"));
    }
    const auto second = fake->lastSession();
    EXPECT_TRUE(first->wasStopped());
    ASSERT_TRUE(waitRunning(second));
    EXPECT_EQ(manager->selectedVideoDevice()->uniqueId, "cam-2");
    // The first session's frame, still on its way, is not published.
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(callbacks, 0);

    second->pushFrame(solidFrame(8, 8, 2));
    ASSERT_TRUE(waitUntil([&] { return callbacks == 1; }));
    // The fake still delivers this frame because the session is running, so stop must drop its
    // pending main-thread part: after the later spin the latest frame stays empty and the callback
    // count stays at one.
    second->pushFrame(solidFrame(8, 8, 3));  // delivered after the stop below
    {
        StdoutCapture output;
        manager->stopCameraCapture();
        EXPECT_EQ(output.text(), "Camera capture stopped\n");
    }
    // Stopping stops the session and clears the session, the stored buffer, the latest frame and
    // the selection together.
    EXPECT_TRUE(second->wasStopped());
    EXPECT_FALSE(manager->camera().hasSession());
    EXPECT_FALSE(CameraBufferStorage::shared().buffer().isValid());
    EXPECT_FALSE(manager->latestCameraFrame());
    EXPECT_FALSE(manager->selectedVideoDevice());
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_FALSE(manager->latestCameraFrame());
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(manager->camera().onFrame);  // stop leaves the callback installed

    // Stop without a session still says so.
    StdoutCapture output;
    manager->stopCameraCapture();
    EXPECT_EQ(output.text(), "Camera capture stopped\n");
}

TEST_F(CameraCaptureTest, RefusedAccessAndDeviceFailuresThrowTheirMessages) {
    manager->startCameraCapture(webcam());
    const auto running = fake->lastSession();
    ASSERT_TRUE(waitRunning(running));

    // Refused access: nothing printed, the running session untouched.
    cameraAllowed = false;
    {
        StdoutCapture output;
        // Refused access throws before anything is printed and before the running session or the
        // cam-1 selection is touched.
        EXPECT_EQ(errorOf([&] { manager->startCameraCapture(laptopCamera()); }),
                  "Camera access is refused: a video device (/dev/video*) does not open for you. Add yourself to "
                  "its group (usually “video”), then log out and back in.");
        EXPECT_EQ(output.text(), "");
    }
    EXPECT_FALSE(running->wasStopped());
    EXPECT_EQ(manager->selectedVideoDevice()->uniqueId, "cam-1");
    cameraAllowed = true;

    // Each row sets cam-2's behaviour and expects the thrown message and, where given, an error
    // line. Fields go canAddInput, canAddVideo, canAddAudio, opens: a false opens throws
    // FakeDeviceOpenError's text, a false first flag fails the input, and a false second flag
    // fails the video output.
    struct Case {
        const char* label;
        kestrova::testing::FakeDeviceBehaviour behaviour;
        std::string message;
        std::string line;
    };
    const Case cases[] = {
        {"device cannot be opened", {true, true, true, false}, "The device is busy.", ""},
        {"input refused", {false, true, true, true}, "Cannot add camera input to capture session",
         "ERROR: Cannot add camera input"},
        {"output refused", {true, false, true, true}, "Cannot add camera output to capture session",
         "ERROR: Cannot add camera output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fake->behaviours["cam-2"] = c.behaviour;
        StdoutCapture output;
        EXPECT_EQ(errorOf([&] { manager->startCameraCapture(laptopCamera()); }), c.message);
        if (!c.line.empty()) { EXPECT_TRUE(output.hasLine(c.line)); }
        // In every failing case the setup-complete line must be missing.
        EXPECT_EQ(output.text().find("Camera capture setup complete"), std::string::npos);
        // The earlier session was stopped before the failure; none is left.
        EXPECT_FALSE(manager->camera().hasSession());
    }
    // Unlike the refused-access attempt, the first failing device start stopped the session that
    // had been running.
    EXPECT_TRUE(running->wasStopped());
    // A DeviceException gives back the DeviceError it was built with through error().
    EXPECT_EQ(DeviceException(DeviceError::cannotAddInput).error(), DeviceError::cannotAddInput);
}
