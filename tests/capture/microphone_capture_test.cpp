/*
 * Tests microphone capture in two settings. Against the fake provider it checks delivery order and
 * thread, the handing on of held sound, refused access, restarts and each failure message. Against
 * the real audio server of a test session, a tone played into a sink must come back as loud
 * buffers, and a source loaded with pactl must appear in the device list and then vanish from it.
 * The fake tests go through the fixture's startMicrophone, which returns an empty string on
 * success and the error text otherwise. The system tests build a DeviceManager directly and skip
 * when no audio server is reachable.
 */
#include "capture/device_error.h"
#include "capture/device_test_fixture.h"
#include "capture/system_capture_device_provider.h"
#include "platform/audio/microphone_tone_player.h"

#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cmath>

using namespace kestrova;
using kestrova::testing::makeDevice;
using kestrova::testing::StdoutCapture;
using kestrova::testing::toneBuffer;
using kestrova::testing::waitUntil;

namespace {

class MicrophoneCaptureTest : public kestrova::testing::DeviceManagerTest {
protected:
    void SetUp() override {
        makeManager({makeDevice("mic-a", "Desk Mic", CaptureMediaType::audio, CaptureDeviceType::builtInMicrophone),
                     makeDevice("mic-b", "Headset", CaptureMediaType::audio, CaptureDeviceType::externalUnknown)});
        // Makes the desk microphone the fake's default, so a start with nullopt picks mic-a;
        // resetting it later makes that same start fail with "Device not found".
        fake->defaultAudio = manager->availableAudioDevices()[0];
    }
};

}  // namespace

TEST_F(MicrophoneCaptureTest, BuffersReachTheCallbackOnTheMainThreadInOrder) {
    std::vector<double> times;
    bool onMain = true;
    // Latches onMain to false on any delivery off the application thread and records each
    // timestamp in arrival order.
    manager->microphone().onSampleBuffer = [&](const platform::AudioBuffer& buffer) {
        onMain = onMain && QThread::currentThread() == qApp->thread();
        times.push_back(buffer.time);
    };
    StdoutCapture output;
    ASSERT_EQ(startMicrophone(std::nullopt), "");  // the default device
    const auto session = fake->lastSession();
    ASSERT_TRUE(waitRunning(session));
    EXPECT_EQ(session->device.uniqueId, "mic-a");
    EXPECT_EQ(session->audioLabel, "com.tavimar.microphone");
    // Timestamps 0, 0.02 and 0.04; the callback must see them in push order, and the latest buffer
    // must be the last one.
    for (int i = 0; i < 3; ++i) session->pushAudio(toneBuffer(i * 0.02));
    ASSERT_TRUE(waitUntil([&] { return times.size() == 3; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.02, 0.04}));
    ASSERT_TRUE(manager->latestMicrophoneSampleBuffer());
    EXPECT_DOUBLE_EQ(manager->latestMicrophoneSampleBuffer()->time, 0.04);
    EXPECT_TRUE(output.hasLine("Starting microphone capture for device: Desk Mic"));

    // A buffer still on its way when the session stops is not forwarded.
    session->pushAudio(toneBuffer(0.06));
    manager->stopMicrophoneCapture();
    // Spinning the event loop gives the queued 0.06 buffer its chance to arrive, so a count still
    // at three shows that the stop dropped it.
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(times.size(), 3u);
    EXPECT_FALSE(manager->latestMicrophoneSampleBuffer());
    EXPECT_TRUE(manager->microphone().onSampleBuffer);  // left for its owner to clear
}

TEST_F(MicrophoneCaptureTest, HeldSoundReachesTheCallbackAtOnceAfterTheBuffersOnTheirWay) {
    std::vector<double> times;
    manager->microphone().onSampleBuffer = [&](const platform::AudioBuffer& buffer) { times.push_back(buffer.time); };
    ASSERT_EQ(startMicrophone(std::nullopt), "");
    const auto session = fake->lastSession();
    ASSERT_TRUE(waitRunning(session));
    session->pushAudio(toneBuffer(0.0));
    session->pushAudio(toneBuffer(0.02));
    // The held buffer sits in the session and not in the delivery queue; handOnHeldSound must
    // first drain the two pushed buffers and then add the held one, all synchronously, because
    // times is checked with no event loop spin.
    session->heldSound.push_back(toneBuffer(0.04));
    // No event loop runs in between, as when a recording stops and lets go of its callback.
    manager->microphone().handOnHeldSound();
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.02, 0.04}));
}

TEST_F(MicrophoneCaptureTest, RefusedAccessOpensSettingsAndLeavesTheRunningSession) {
    ASSERT_EQ(startMicrophone(std::nullopt), "");
    const auto running = fake->lastSession();
    // Access is checked before anything else: the running session stays, no second session is
    // created, and the settings opener is called exactly once.
    microphoneAllowed = false;
    EXPECT_EQ(startMicrophone(manager->availableAudioDevices()[1]),
              "Microphone access is refused: the audio server does not accept Kestrova’s connection. Make sure "
              "PulseAudio or PipeWire runs as your user and lets local programs connect.");
    EXPECT_EQ(microphoneSettingsOpened, 1);
    EXPECT_FALSE(running->wasStopped());
    EXPECT_TRUE(manager->microphone().hasSession());
    EXPECT_EQ(fake->sessions.size(), 1u);
}

TEST_F(MicrophoneCaptureTest, StartingTwiceKeepsOneSessionSilently) {
    ASSERT_EQ(startMicrophone(std::nullopt), "");
    const auto first = fake->lastSession();
    ASSERT_TRUE(waitRunning(first));
    StdoutCapture output;
    // Restarting on another device replaces the session without printing a stop line; searching
    // for "topped" catches both a capitalised and a lower-case stop message.
    ASSERT_EQ(startMicrophone(manager->availableAudioDevices()[1]), "");
    const auto second = fake->lastSession();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->wasStopped());
    EXPECT_EQ(second->device.uniqueId, "mic-b");
    EXPECT_TRUE(output.hasLine("Starting microphone capture for device: Headset"));
    EXPECT_EQ(output.text().find("topped"), std::string::npos);
    EXPECT_TRUE(waitRunning(second));
}

TEST_F(MicrophoneCaptureTest, FailuresAfterStoppingTheEarlierSession) {
    ASSERT_EQ(startMicrophone(std::nullopt), "");
    const auto earlier = fake->lastSession();
    // With no default device the start fails with "Device not found", yet the earlier session has
    // already been stopped by then.
    fake->defaultAudio.reset();
    EXPECT_EQ(startMicrophone(std::nullopt), "Device not found");
    EXPECT_TRUE(earlier->wasStopped());
    EXPECT_FALSE(manager->microphone().hasSession());

    // The first, third and fourth behaviour flags map to the input, output and busy messages
    // below; the output failure uses the camera wording even for a microphone.
    fake->behaviours["mic-b"] = {false, true, true, true};
    EXPECT_EQ(startMicrophone(manager->availableAudioDevices()[1]), "Cannot add camera input to capture session");
    fake->behaviours["mic-b"] = {true, true, false, true};
    EXPECT_EQ(startMicrophone(manager->availableAudioDevices()[1]), "Cannot add camera output to capture session");
    fake->behaviours["mic-b"] = {true, true, true, false};
    EXPECT_EQ(startMicrophone(manager->availableAudioDevices()[1]), "The device is busy.");
    EXPECT_FALSE(manager->microphone().hasSession());

    // Stop with no session does nothing visible.
    StdoutCapture output;
    // Stopping with no session is harmless: called twice, it prints nothing.
    manager->stopMicrophoneCapture();
    manager->stopMicrophoneCapture();
    EXPECT_EQ(output.text(), "");
}

// The real devices of the test session: PulseAudio's default source, fed by a
// tone played into its sink, and no camera.
TEST(MicrophoneCaptureSystem, RecordsTheDefaultSourceOnTheMainThread) {
    if (!kestrova::testing::audioSessionAvailable()) GTEST_SKIP() << "needs the audio server of scripts/test-session";
    // Uses the real provider with system access, so the listed devices come from the audio server
    // and from the video device nodes.
    DeviceManager manager(std::make_unique<SystemCaptureDeviceProvider>(), DeviceAccess::system());
    const auto& microphones = manager.availableAudioDevices();
    ASSERT_TRUE(std::any_of(microphones.begin(), microphones.end(),
                            [](const CaptureDevice& d) { return d.uniqueId == "kestrova_microphone"; }));
    // Monitor sources of sinks must not appear among the microphones.
    EXPECT_TRUE(std::none_of(microphones.begin(), microphones.end(),
                             [](const CaptureDevice& d) { return d.uniqueId.endsWith(".monitor"); }));
    // An empty video list is expected only when no video device node exists.
    if (!std::filesystem::exists("/dev/video0")) { EXPECT_TRUE(manager.availableVideoDevices().empty()); }

    std::vector<platform::AudioBuffer> buffers;
    bool onMain = true;
    manager.microphone().onSampleBuffer = [&](const platform::AudioBuffer& buffer) {
        onMain = onMain && QThread::currentThread() == qApp->thread();
        buffers.push_back(buffer);
    };
    // The start is asynchronous; polling isFinished through waitUntil keeps the event loop running
    // while it completes.
    QFuture<void> started = manager.startMicrophoneCapture(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return started.isFinished(); }));
    started.waitForFinished();
    // The player lives until the end of the test, so the tone keeps playing while buffers are
    // collected.
    kestrova::testing::TonePlayer tone("kestrova_mic");
    // A buffer counts as carrying the tone when any sample exceeds 0.2 in magnitude, so quiet
    // buffers from before the tone started don't satisfy the wait.
    auto loud = [](const platform::AudioBuffer& b) {
        return std::any_of(b.samples.begin(), b.samples.end(), [](float s) { return std::fabs(s) > 0.2f; });
    };
    // Allows eight seconds, since the tone has to start and pass through the server before it
    // shows up.
    ASSERT_TRUE(waitUntil([&] { return std::any_of(buffers.begin(), buffers.end(), loud); },
                          std::chrono::seconds(8)));
    EXPECT_TRUE(onMain);
    for (const auto& buffer : buffers) {
        // Every buffer, including those recorded before the tone, must be 48 kHz stereo.
        EXPECT_EQ(buffer.sampleRate, 48000);
        EXPECT_EQ(buffer.channels, 2);
    }
    manager.stopMicrophoneCapture();
    EXPECT_FALSE(manager.latestMicrophoneSampleBuffer());
}

TEST(MicrophoneCaptureSystem, AMicrophoneAppearingIsListed) {
    if (!kestrova::testing::audioSessionAvailable()) GTEST_SKIP() << "needs the audio server of scripts/test-session";
    DeviceManager manager(std::make_unique<SystemCaptureDeviceProvider>(), DeviceAccess::system());
    auto listed = [&] {
        const auto& list = manager.availableAudioDevices();
        return std::any_of(list.begin(), list.end(),
                           [](const CaptureDevice& d) { return d.uniqueId == "kestrova_plugged_mic"; });
    };
    // The null source doesn't exist yet, so the check starts from absence.
    EXPECT_FALSE(listed());
    QProcess pactl;
    // Loads a null source under the name the lambda looks for; pactl prints the module index,
    // which is read below to unload it again.
    pactl.start("pactl", {"load-module", "module-null-source", "source_name=kestrova_plugged_mic"});
    ASSERT_TRUE(pactl.waitForFinished(5000));
    const QString module = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(waitUntil(listed));
    pactl.start("pactl", {"unload-module", module});
    ASSERT_TRUE(pactl.waitForFinished(5000));
    // Unloading must drop the device from the list, so the manager has to follow removals as well
    // as additions.
    EXPECT_TRUE(waitUntil([&] { return !listed(); }));
}
