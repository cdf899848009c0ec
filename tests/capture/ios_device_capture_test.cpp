/*
 * Runs the iOS device capture path of the device manager against a fake capture provider. Each
 * test starts capture on one of two fake muxed devices, pushes frames and audio buffers into the
 * fake's newest session, and checks what reaches the callbacks. The fixture installs both
 * callbacks before any start, so the tests can see whether starting, restarting, stopping and
 * failing keep or clear them. The fake records sessions in creation order, so lastSession right
 * after a start is the session that start made. waitRunning and waitUntil spin until the queued
 * delivery has settled.
 */
#include "capture/device_error.h"
#include "capture/device_test_fixture.h"

#include <QThread>

using namespace kestrova;
using kestrova::testing::makeDevice;
using kestrova::testing::solidFrame;
using kestrova::testing::StdoutCapture;
using kestrova::testing::toneBuffer;
using kestrova::testing::waitUntil;

namespace {

// Builds a manager with two fake iOS devices and records the timestamps each callback receives,
// plus whether every video frame arrived on the application thread.
class IOSDeviceCaptureTest : public kestrova::testing::DeviceManagerTest {
protected:
    void SetUp() override {
        // Both devices are muxed external devices, the kind findIOSDevice looks up; their ids
        // "phone" and "pad" are also the keys of the per-device behaviours the fake reads.
        makeManager({makeDevice("phone", "Anna's iPhone", CaptureMediaType::muxed, CaptureDeviceType::externalUnknown,
                                1179, 2556, "Apple Inc.", "iPhone16,1"),
                     makeDevice("pad", "iPad Pro", CaptureMediaType::muxed, CaptureDeviceType::externalUnknown, 2048,
                                2732, "Apple Inc.", "iPad14,5")});
        manager->iosDevice().onVideoFrame = [this](const platform::VideoFrame& frame) {
            // Latches to false once any frame arrives off the application thread, so a single
            // stray delivery fails the main-thread check.
            videoOnMain = videoOnMain && QThread::currentThread() == qApp->thread();
            videoTimes.push_back(frame.time());
        };
        manager->iosDevice().onAudioSampleBuffer = [this](const platform::AudioBuffer& buffer) {
            audioTimes.push_back(buffer.time);
        };
    }
    // Dereferences without a check, relying on both ids having been registered in SetUp.
    CaptureDevice phone() { return *manager->findIOSDevice("phone"); }
    CaptureDevice pad() { return *manager->findIOSDevice("pad"); }

    std::vector<double> videoTimes;
    std::vector<double> audioTimes;
    bool videoOnMain = true;
};

}  // namespace

TEST_F(IOSDeviceCaptureTest, VideoAndAudioReachTheirCallbacksOnTheMainThread) {
    StdoutCapture output;
    manager->startIOSDeviceCapture(phone(), true);
    const auto session = fake->lastSession();
    ASSERT_TRUE(waitRunning(session));
    EXPECT_EQ(session->videoLabel, "com.tavimar.ios.video");
    EXPECT_EQ(session->audioLabel, "com.tavimar.ios.audio");
    EXPECT_TRUE(manager->iosDevice().includesAudio());
    EXPECT_EQ(manager->selectedIOSDevice()->uniqueId, "phone");

    // The test expects the latest buffer to share the pushed frame's pixel storage, since it
    // compares data pointers and not pixel values.
    const platform::VideoFrame frame = solidFrame(16, 16, 2.0);
    session->pushFrame(frame);
    session->pushAudio(toneBuffer(2.0));
    ASSERT_TRUE(waitUntil([&] { return videoTimes.size() == 1 && audioTimes.size() == 1; }));
    EXPECT_TRUE(videoOnMain);
    EXPECT_EQ(manager->latestIOSVideoSampleBuffer()->data(), frame.data());
    EXPECT_TRUE(output.hasLine("Starting iOS device capture for device: Anna's iPhone, captureAudio: true"));
}

TEST_F(IOSDeviceCaptureTest, WithoutAudioOrWhenAudioCannotBeAdded) {
    manager->startIOSDeviceCapture(phone(), false);
    EXPECT_FALSE(fake->lastSession()->hasAudioOutput());
    EXPECT_FALSE(manager->iosDevice().includesAudio());

    // The flags go in the order input, video output, audio output, open, as the failures in this
    // file show; refusing only the audio output downgrades capture to video only instead of
    // failing.
    fake->behaviours["pad"] = {true, true, false, true};
    StdoutCapture output;
    manager->startIOSDeviceCapture(pad(), true);
    EXPECT_TRUE(output.hasLine("⚠️ Cannot add iOS audio output; continue without device audio."));
    EXPECT_FALSE(manager->iosDevice().includesAudio());
    const auto session = fake->lastSession();
    ASSERT_TRUE(waitRunning(session));
    session->pushFrame(solidFrame(4, 4, 1));
    EXPECT_TRUE(waitUntil([&] { return videoTimes.size() == 1; }));
}

TEST_F(IOSDeviceCaptureTest, StartingTwiceKeepsTheCallbacksAndStopClearsThem) {
    manager->startIOSDeviceCapture(phone(), true);
    const auto first = fake->lastSession();
    ASSERT_TRUE(waitRunning(first));
    {
        StdoutCapture output;
        // Starting over a running session stops that session first and logs it; the callbacks set
        // in SetUp survive, as the frame pushed below still reaches them.
        manager->startIOSDeviceCapture(pad(), false);
        EXPECT_TRUE(output.hasLine("Stopped existing iOS device session"));
    }
    EXPECT_TRUE(first->wasStopped());
    const auto second = fake->lastSession();
    ASSERT_TRUE(waitRunning(second));
    second->pushFrame(solidFrame(4, 4, 5));
    ASSERT_TRUE(waitUntil([&] { return videoTimes.size() == 1; }));

    // This frame is queued towards the main thread before the stop runs; the count of one after
    // spinning the event loop shows the stop dropped it.
    second->pushFrame(solidFrame(4, 4, 6));  // reaches the main thread after the stop
    {
        StdoutCapture output;
        // Stopping clears both callbacks, the selected device, the session and the latest frame,
        // unlike the failure paths in the next test.
        manager->stopIOSDeviceCapture();
        EXPECT_EQ(output.text(), "iOS device capture stopped\n");
    }
    EXPECT_FALSE(manager->iosDevice().onVideoFrame);
    EXPECT_FALSE(manager->iosDevice().onAudioSampleBuffer);
    EXPECT_FALSE(manager->selectedIOSDevice());
    EXPECT_FALSE(manager->iosDevice().hasSession());
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(videoTimes.size(), 1u);
    EXPECT_FALSE(manager->latestIOSVideoSampleBuffer());
}

TEST_F(IOSDeviceCaptureTest, FailuresLeaveNoSessionButKeepTheCallbacks) {
    manager->startIOSDeviceCapture(phone(), true);
    const auto earlier = fake->lastSession();
    // Refusing the input throws cannotAddInput, but only after the running phone session has been
    // stopped.
    fake->behaviours["pad"] = {false, true, true, true};
    EXPECT_THROW(
        {
            try {
                manager->startIOSDeviceCapture(pad(), true);
            } catch (const DeviceException& error) {
                EXPECT_EQ(error.error(), DeviceError::cannotAddInput);
                // Rethrows so that EXPECT_THROW still sees the DeviceException after its code was
                // checked.
                throw;
            }
        },
        DeviceException);
    EXPECT_TRUE(earlier->wasStopped());
    fake->behaviours["pad"] = {true, false, true, true};
    try {
        manager->startIOSDeviceCapture(pad(), true);
        FAIL();
    } catch (const DeviceException& error) {
        EXPECT_STREQ(error.what(), "Cannot add camera output to capture session");
    }
    fake->behaviours["pad"] = {true, true, true, false};
    // The fake's open error passes through as its own type rather than wrapped in a
    // DeviceException.
    EXPECT_THROW(manager->startIOSDeviceCapture(pad(), true), kestrova::testing::FakeDeviceOpenError);
    // After every failure no session remains, while the callbacks from SetUp are kept for the next
    // start.
    EXPECT_FALSE(manager->iosDevice().hasSession());
    EXPECT_TRUE(manager->iosDevice().onVideoFrame);
    EXPECT_TRUE(manager->iosDevice().onAudioSampleBuffer);
}
