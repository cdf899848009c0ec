/*
 * Tests the device manager's view of the fake provider's devices. It covers isIOSScreenDevice,
 * which marks an external video device as an iOS screen, and the line it prints; sorting and
 * de-duplication on refresh; and the diagnostics printed when no external device matches. It also
 * covers hot-plug updates to lists and selections, and checks that selecting a microphone starts
 * nothing. The helpers build the device kinds the tests need, and output is compared through
 * StdoutCapture.
 */
#include "capture/device_test_fixture.h"

#include <QSignalSpy>

using namespace kestrova;
using kestrova::testing::DeviceManagerTest;
using kestrova::testing::makeDevice;
using kestrova::testing::StdoutCapture;

namespace {

// An external device that is video unless media is given; capture-card tests pass muxed.
CaptureDevice external(const QString& id, const QString& name, int width, int height,
                       const QString& manufacturer = {}, const QString& model = {},
                       CaptureMediaType media = CaptureMediaType::video) {
    return makeDevice(id, name, media, CaptureDeviceType::externalUnknown, width, height, manufacturer, model);
}

CaptureDevice microphone(const QString& id, const QString& name) {
    return makeDevice(id, name, CaptureMediaType::audio, CaptureDeviceType::builtInMicrophone);
}

CaptureDevice camera(const QString& id, const QString& name) {
    return makeDevice(id, name, CaptureMediaType::video, CaptureDeviceType::builtInWideAngleCamera, 1280, 720);
}

// A large external device with maker and model set, used as the iOS device in the refresh and
// hot-plug tests.
CaptureDevice iPhone() { return external("phone-1", "Anna's iPhone", 1179, 2556, "Apple Inc.", "iPhone16,1"); }

struct IOSRuleCase {
    const char* label;
    CaptureDevice device;
    bool expected;
    std::string line;  // the one line printed, empty for none
};

}  // namespace

// A device counts when its lower-cased name or its model names an iOS device and either its size
// is large or its maker matches without regard to case. Names with a camera word, including a
// Chinese one, are excluded with a line, and other misses print nothing. Aspect is the longer side
// over the shorter to two places: 2556/1179 gives 2.17, 1334/750 gives 1.78, and 0x0 prints 0.00.
TEST(IOSScreenRule, NameSizeMakerAndExclusions) {
    const IOSRuleCase cases[] = {
        {"large screen, any maker", external("a", "iPhone 15 Pro", 1179, 2556), true,
         "   📱 Detected as iOS screen: iPhone 15 Pro @ 1179x2556 aspect=2.17"},
        {"landscape", external("a", "Studio iPad", 2732, 2048), true,
         "   📱 Detected as iOS screen: Studio iPad @ 2732x2048 aspect=1.33"},
        {"capitals match after lower-casing", external("a", "IPAD PRO", 2048, 2732), true,
         "   📱 Detected as iOS screen: IPAD PRO @ 2048x2732 aspect=1.33"},
        {"small screen without the maker", external("a", "iPhone SE", 750, 1334, "Generic"), false, ""},
        {"small screen by its maker", external("a", "iPhone SE", 750, 1334, "APPLE Inc."), true,
         "   📱 Detected as iOS screen: iPhone SE @ 750x1334 aspect=1.78"},
        {"narrow but large by area", external("a", "iPhone", 886, 1920), true,
         "   📱 Detected as iOS screen: iPhone @ 886x1920 aspect=2.17"},
        {"named by its model only", external("a", "USB Screen", 1640, 2360, "", "iPad13,16"), true,
         "   📱 Detected as iOS screen: USB Screen @ 1640x2360 aspect=1.44"},
        {"a phone used as a camera", external("a", "iPhone Camera", 1920, 1080, "Apple Inc."), false,
         "   📹 Excluded (camera device): iPhone Camera"},
        {"camera word in Chinese", external("a", "iPhone 摄像头", 1920, 1080), false,
         "   📹 Excluded (camera device): iPhone 摄像头"},
        {"no iOS name", external("a", "HD Webcam", 1920, 1080, "Apple Inc."), false, ""},
        {"no size reported, by its maker", external("a", "iPad", 0, 0, "Apple"), true,
         "   📱 Detected as iOS screen: iPad @ 0x0 aspect=0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        StdoutCapture output;
        EXPECT_EQ(isIOSScreenDevice(c.device), c.expected);
        // Each case must print exactly its one line, or nothing at all.
        EXPECT_EQ(output.text(), c.line.empty() ? std::string() : c.line + "\n");
    }
}

// Audio and video lists come back sorted by name, and external devices keep one entry per unique
// id. The USB microphone is not among the external capture devices; the phone, though reported
// twice, is listed once as video.
TEST_F(DeviceManagerTest, RefreshSortsListsAndKeepsOneEntryPerExternalDevice) {
    StdoutCapture output;
    makeManager({
        microphone("mic-b", "Studio Mic"),
        microphone("mic-a", "Built-in Microphone"),
        makeDevice("usb-mic", "USB Mic", CaptureMediaType::audio, CaptureDeviceType::externalUnknown),
        camera("cam-1", "integrated camera"),
        external("webcam", "HD Webcam", 1920, 1080),
        // The same phone reported as muxed and as video.
        external("phone-1", "Anna's iPhone", 100, 100, "Apple Inc.", "", CaptureMediaType::muxed),
        iPhone(),
    });
    auto names = [](const std::vector<CaptureDevice>& devices) {
        std::vector<QString> result;
        for (const auto& d : devices) result.push_back(d.localizedName);
        return result;
    };
    EXPECT_EQ(names(manager->availableAudioDevices()),
              (std::vector<QString>{"Built-in Microphone", "Studio Mic", "USB Mic"}));
    // Plain ordering: capitals before lower case.
    EXPECT_EQ(names(manager->availableVideoDevices()),
              (std::vector<QString>{"Anna's iPhone", "HD Webcam", "integrated camera"}));
    ASSERT_EQ(names(manager->availableExternalCaptureDevices()),
              (std::vector<QString>{"Anna's iPhone", "HD Webcam"}));
    // The video entry, reported after the muxed one, replaced it.
    EXPECT_EQ(manager->availableExternalCaptureDevices()[0].activeWidth, 1179);
    ASSERT_EQ(manager->availableIOSDevices().size(), 1u);
    EXPECT_EQ(manager->availableIOSDevices()[0].uniqueId, "phone-1");
    // The phone was matched by the rule, so the fallback flag stays false.
    EXPECT_FALSE(manager->iosDevicesAreFallback());
    EXPECT_TRUE(manager->findIOSDevice("phone-1"));
    EXPECT_FALSE(manager->findIOSDevice("webcam"));

    // Three video devices counts the phone once, and no warning is printed because a phone
    // matched.
    EXPECT_TRUE(output.hasLine("Found 3 audio devices"));
    EXPECT_TRUE(output.hasLine("Found 3 video devices"));
    EXPECT_TRUE(output.hasLine("Found 1 iOS devices"));
    EXPECT_EQ(output.text().find("⚠️ Found external"), std::string::npos);
}

// With no iOS match, the warning lists every external device by name, the muxed capture card
// included, with maker, model, type and active size, and it comes right before the audio count.
TEST_F(DeviceManagerTest, ExternalDevicesWithoutAPhoneAreListedInTheDiagnostics) {
    StdoutCapture output;
    makeManager({external("webcam", "HD Webcam", 1920, 1080, "Logi", "046d:082d"),
                 external("grabber", "Capture Card", 1280, 720, "", "", CaptureMediaType::muxed)});
    EXPECT_TRUE(manager->availableIOSDevices().empty());
    EXPECT_FALSE(manager->iosDevicesAreFallback());
    const std::string expected =
        "⚠️ Found external capture devices but none matched iOS screen capture heuristic:\n"
        "   - Capture Card • manufacturer= • modelID= • type=External • active=1280x720\n"
        "   - HD Webcam • manufacturer=Logi • modelID=046d:082d • type=External • active=1920x1080\n"
        "Found 0 audio devices\n";
    EXPECT_NE(output.text().find(expected), std::string::npos) << output.text();
}

TEST_F(DeviceManagerTest, NoDevicesGiveEmptyListsWithoutError) {
    StdoutCapture output;
    makeManager();
    EXPECT_TRUE(manager->availableAudioDevices().empty());
    EXPECT_TRUE(manager->availableVideoDevices().empty());
    EXPECT_TRUE(manager->availableIOSDevices().empty());
    EXPECT_TRUE(manager->availableExternalCaptureDevices().empty());
    // Even with nothing plugged, the three count lines are printed in this order.
    EXPECT_EQ(output.text(), "Found 0 audio devices\nFound 0 video devices\nFound 0 iOS devices\n");
}

TEST_F(DeviceManagerTest, HotPlugRefreshesListsAndSelections) {
    makeManager({microphone("mic-a", "Desk Mic"), microphone("mic-b", "Headset"), camera("cam-1", "Webcam")});
    QSignalSpy listChanges(manager.get(), &DeviceManager::devicesChanged);

    // The selected microphone goes: the selection is cleared, its session is left alone.
    manager->selectAudioDevice(manager->availableAudioDevices()[0]);
    // startMicrophone is a fixture helper whose empty result means the start succeeded.
    ASSERT_EQ(startMicrophone(manager->availableAudioDevices()[0]), "");
    const auto microphoneSession = fake->lastSession();
    ASSERT_TRUE(waitRunning(microphoneSession));
    manager->startCameraCapture(manager->availableVideoDevices()[0]);
    const auto cameraSession = fake->lastSession();

    // Each plug or unplug emits devicesChanged once, so losing the selected microphone clears only
    // its selection and leaves its session running.
    fake->unplug("mic-a");
    EXPECT_EQ(listChanges.count(), 1);
    ASSERT_EQ(manager->availableAudioDevices().size(), 1u);
    EXPECT_EQ(manager->availableAudioDevices()[0].uniqueId, "mic-b");
    EXPECT_FALSE(manager->selectedAudioDevice());
    EXPECT_FALSE(microphoneSession->wasStopped());
    EXPECT_TRUE(manager->microphone().hasSession());
    // The camera still present keeps its selection.
    ASSERT_TRUE(manager->selectedVideoDevice());
    EXPECT_EQ(manager->selectedVideoDevice()->uniqueId, "cam-1");

    // The camera goes: selection cleared, session kept until its owner stops it.
    fake->unplug("cam-1");
    EXPECT_FALSE(manager->selectedVideoDevice());
    EXPECT_TRUE(manager->camera().hasSession());
    EXPECT_FALSE(cameraSession->wasStopped());

    // A phone arrives, is recorded, and is pulled out during the recording.
    fake->plug(iPhone());
    ASSERT_TRUE(manager->findIOSDevice("phone-1"));
    manager->startIOSDeviceCapture(*manager->findIOSDevice("phone-1"), false);
    const auto phoneSession = fake->lastSession();
    ASSERT_TRUE(waitRunning(phoneSession));
    StdoutCapture output;
    // An iOS device is treated differently: unplugging it during capture stops the session and
    // clears both session and selection.
    fake->unplug("phone-1");
    EXPECT_TRUE(output.hasLine("iOS device capture stopped"));
    EXPECT_FALSE(manager->selectedIOSDevice());
    EXPECT_FALSE(manager->iosDevice().hasSession());
    EXPECT_TRUE(phoneSession->wasStopped());
    // Four list changes, one for each of the four plug and unplug calls.
    EXPECT_EQ(listChanges.count(), 4);
}

TEST_F(DeviceManagerTest, SelectingAMicrophoneOnlyRecordsTheChoice) {
    makeManager({microphone("mic-a", "Desk Mic"), microphone("mic-b", "Headset")});
    // The default audio device is mic-a, so starting with no device opens a session for mic-a.
    fake->defaultAudio = manager->availableAudioDevices()[0];
    ASSERT_EQ(startMicrophone(std::nullopt), "");
    const size_t sessionsBefore = fake->sessions.size();
    {
        StdoutCapture output;
        // Selecting Headset and then none only prints and changes the selection; no new session is
        // opened, and the newest one is still mic-a's.
        manager->selectAudioDevice(manager->availableAudioDevices()[1]);
        manager->selectAudioDevice(std::nullopt);
        EXPECT_EQ(output.text(), "Selected audio device: Headset\nSelected audio device: None\n");
    }
    EXPECT_EQ(fake->sessions.size(), sessionsBefore);
    EXPECT_EQ(fake->lastSession()->device.uniqueId, "mic-a");
    EXPECT_FALSE(manager->selectedAudioDevice());
}
