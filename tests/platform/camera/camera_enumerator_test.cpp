/*
 * Tests camera discovery against fake folders, covering enumerateCameras over a dev folder and a
 * sysfs folder, and the video node name filter. They also read USB attributes from the device
 * above a video node's interface, open CameraStream on a missing node and on a non-camera file,
 * and check that VideoDeviceWatcher reports only video nodes.
 */
#include "platform/camera/camera_enumerator.h"
#include "platform/camera/camera_error.h"
#include "platform/camera/camera_stream.h"
#include "platform/camera/video_device_watcher.h"
#include "support/test_environment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace kestrova;
using namespace kestrova::platform;
namespace fs = std::filesystem;

namespace {

// The trailing newline mirrors sysfs attribute files; the expectations below have none, so the
// readers must strip it.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

}  // namespace

TEST(CameraEnumerator, NoCameraGivesAnEmptyList) {
    QTemporaryDir dev;
    // With empty dev and sysfs folders, the list is empty.
    EXPECT_TRUE(enumerateCameras(dev.path().toStdString(), dev.path().toStdString()).empty());
    // A file named like a node that is no V4L2 device is left out, not an error.
    writeFile(fs::path(dev.path().toStdString()) / "video0", "not a device");
    EXPECT_TRUE(enumerateCameras(dev.path().toStdString(), dev.path().toStdString()).empty());
    // A missing folder also yields an empty list, not an exception.
    EXPECT_TRUE(enumerateCameras("/nonexistent-folder").empty());

    bool anyNode = false;
    // The default call is checked only on a machine whose /dev has no video node, so the test
    // never depends on attached hardware.
    for (const auto& entry : fs::directory_iterator("/dev")) anyNode |= isVideoNodeName(entry.path().filename());
    if (!anyNode) { EXPECT_TRUE(enumerateCameras().empty()); }
}

// A node name must be "video" followed by digits and nothing else.
TEST(CameraEnumerator, NodeNames) {
    EXPECT_TRUE(isVideoNodeName("video0"));
    EXPECT_TRUE(isVideoNodeName("video12"));
    EXPECT_FALSE(isVideoNodeName("video"));
    EXPECT_FALSE(isVideoNodeName("video0p"));
    EXPECT_FALSE(isVideoNodeName("vbi0"));
}

TEST(CameraEnumerator, UsbAttributesComeFromTheDeviceAboveTheInterface) {
    QTemporaryDir root;
    const fs::path base = root.path().toStdString();
    // sysfs: class/video0/device -> devices/usb1/1-2/1-2:1.0 ; the USB device is 1-2.
    const fs::path usbDevice = base / "devices/usb1/1-2";
    writeFile(usbDevice / "idVendor", "046d");
    writeFile(usbDevice / "idProduct", "082d");
    writeFile(usbDevice / "manufacturer", "Webcam Maker");
    writeFile(usbDevice / "product", "HD Webcam");
    writeFile(usbDevice / "removable", "fixed");
    fs::create_directories(usbDevice / "1-2:1.0");
    fs::create_directories(base / "class/video0");
    // The class entry links to the interface folder 1-2:1.0; the attributes sit one level up, in
    // 1-2.
    fs::create_directory_symlink(usbDevice / "1-2:1.0", base / "class/video0/device");

    auto attributes = readUsbDeviceAttributes(base / "class/video0");
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->vendorId, "046d");
    EXPECT_EQ(attributes->productId, "082d");
    EXPECT_EQ(attributes->manufacturer, "Webcam Maker");
    EXPECT_EQ(attributes->product, "HD Webcam");
    // "fixed" reads as not removable; "removable" below reads as removable.
    EXPECT_FALSE(attributes->removable);

    writeFile(usbDevice / "removable", "removable");
    EXPECT_TRUE(readUsbDeviceAttributes(base / "class/video0")->removable);

    // A platform camera has no USB device above it.
    fs::create_directories(base / "devices/platform/cam");
    fs::create_directories(base / "class/video1");
    fs::create_directory_symlink(base / "devices/platform/cam", base / "class/video1/device");
    // A device without USB attributes above it, and a class entry that does not exist, both give
    // no attributes.
    EXPECT_FALSE(readUsbDeviceAttributes(base / "class/video1"));
    EXPECT_FALSE(readUsbDeviceAttributes(base / "class/video9"));
}

// A missing node throws CameraException with deviceUnavailable and a user-facing message.
TEST(CameraStream, OpeningAMissingNodeThrowsTheCameraError) {
    try {
        CameraStream stream("/nonexistent-folder/video0");
        FAIL() << "expected an error";
    } catch (const CameraException& error) {
        EXPECT_EQ(error.error(), CameraError::deviceUnavailable);
        EXPECT_STREQ(error.what(), "The camera could not be opened.");
    }
    // A node that is no camera opens but cannot stream or be configured.
    QTemporaryDir dev;
    const fs::path fake = fs::path(dev.path().toStdString()) / "video0";
    writeFile(fake, "x");
    // A regular file opens, but canStream, configure and start all fail; calling stop on a stream
    // that never started is allowed.
    CameraStream stream(fake);
    EXPECT_FALSE(stream.canStream());
    EXPECT_FALSE(stream.configure());
    EXPECT_FALSE(stream.start([](VideoFrame) {}, "com.tavimar.camera"));
    stream.stop();
    EXPECT_FALSE(stream.isRunning());
}

// Creating video2 must raise exactly one change. A non-video file raises none within 200 ms, and
// removing video2 raises the second.
TEST(VideoDeviceWatcher, ReportsVideoNodesComingAndGoingOnly) {
    QTemporaryDir dev;
    const fs::path folder = dev.path().toStdString();
    VideoDeviceWatcher watcher(folder);
    int changes = 0;
    QObject::connect(&watcher, &VideoDeviceWatcher::videoDevicesChanged, [&] { ++changes; });

    writeFile(folder / "video2", "");
    EXPECT_TRUE(kestrova::testing::waitUntil([&] { return changes == 1; }));
    writeFile(folder / "snd-thing", "");
    kestrova::testing::spinEventLoop(std::chrono::milliseconds(200));
    EXPECT_EQ(changes, 1);
    fs::remove(folder / "video2");
    EXPECT_TRUE(kestrova::testing::waitUntil([&] { return changes == 2; }));
}
