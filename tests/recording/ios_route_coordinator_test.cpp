// The two routes of an iPhone's screen: straight from its capture device, or
// from the window of the mirroring application, cut to the phone's screen.

#include "capture/device_error.h"
#include "platform/screen/x_test_window.h"
#include "recording/ios_route_fixture.h"

#include <QImage>
#include <QPainter>

namespace kestrova {
namespace {

using Route = RecordingCoordinator::IOSDeviceCaptureRoute;
using testing::awaitDone;
using testing::waitUntil;

// Every byte is 0x80 and the frame carries the given time, so a frame of any size can be pushed
// through a fake session.
platform::VideoFrame greyFrame(int width, int height, double time) {
    platform::VideoFrame frame = platform::VideoFrame::allocate(width, height);
    std::fill(frame.data(), frame.data() + frame.byteCount(), uint8_t(0x80));
    frame.setTime(time);
    return frame;
}

// Returns the device error the call throws, or nothing when it succeeds; other exceptions pass
// through.
std::optional<DeviceError> deviceFailure(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const DeviceException& error) {
        return error.error();
    }
    return std::nullopt;
}

// An empty subclass, so the fixture's tests run under this suite name.
class IOSRoutes : public testing::IOSRouteTest {};

TEST_F(IOSRoutes, WithoutAMirroringWindowThePreviewTakesThePhoneDirectly) {
    // With no mirroring window on screen, this preview takes the direct device route and sets no
    // crop rectangle.
    awaitDone(coordinator->startPreview(phoneSource(), RecordingSettings()));
    EXPECT_EQ(coordinator->iosDeviceCaptureRoute(), Route::directDevice);
    EXPECT_FALSE(coordinator->mirroringCropState().windowCaptureRect);
    const auto session = runningPhoneSession();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->hasAudioOutput()) << "a preview takes no device audio";

    // The 590-wide frame comes back as the latest sample buffer with its width intact, showing
    // that session frames reach the coordinator unscaled.
    session->pushFrame(greyFrame(590, 1278, 1.0));
    ASSERT_TRUE(waitUntil([&] { return coordinator->latestSampleBuffer().has_value(); }));
    EXPECT_EQ(coordinator->latestSampleBuffer()->width(), 590);

    // An unknown device fails and leaves the route as it was.
    EXPECT_EQ(deviceFailure([&] { coordinator->startDirectIOSDeviceCapture("gone", false, true); }),
              DeviceError::deviceNotFound);
    // The failed request for "gone" leaves the route of the running preview unchanged.
    EXPECT_EQ(coordinator->iosDeviceCaptureRoute(), Route::directDevice);

    coordinator->stopPreview();
    // Stopping the preview clears the route and also stops the device session.
    EXPECT_FALSE(coordinator->iosDeviceCaptureRoute());
    EXPECT_TRUE(session->wasStopped());
}

TEST_F(IOSRoutes, TheDirectRouteStopsTheScreenCaptureOnlyWhenAskedAndReplacesTheAudioReceiver) {
    ScreenCaptureManager& screen = ScreenCaptureManager::shared();
    screen.startDisplayCapture(displays.front(), RecordingSettings());

    // The first call passes true then false; it keeps the display capture running and sets up
    // device audio with a receiver.
    coordinator->startDirectIOSDeviceCapture("phone", true, false);
    EXPECT_TRUE(screen.isCapturing()) << "a dual recording keeps its display capture";
    EXPECT_TRUE(devices->iosDevice().includesAudio());
    EXPECT_TRUE(devices->iosDevice().onAudioSampleBuffer);

    // The second call passes false then true; it stops the display capture and wires video only.
    coordinator->startDirectIOSDeviceCapture("phone", false, true);
    EXPECT_FALSE(screen.isCapturing());
    // The audio callback set by the first call is cleared, not left over from it.
    EXPECT_FALSE(devices->iosDevice().onAudioSampleBuffer) << "no receiver of the earlier capture stays";
    EXPECT_TRUE(devices->iosDevice().onVideoFrame);
    EXPECT_EQ(coordinator->iosDeviceCaptureRoute(), Route::directDevice);
}

TEST_F(IOSRoutes, AMirroringWindowIsPreviewedCutToThePhoneScreen) {
    // The mirroring window: dark margins around the phone's screen, which has
    // the phone's own shape.
    const QRect phoneScreen(40, 60, 320, 694);
    // A 400 by 800 near-black picture holds a 320 by 694 rectangle at (40, 60) in (60, 120, 200),
    // which the coordinator must find as the phone's screen.
    QImage picture(400, 800, QImage::Format_RGB32);
    picture.fill(QColor(8, 8, 8));
    QPainter(&picture).fillRect(phoneScreen, QColor(60, 120, 200));
    testing::XTestWindow window(100, 100, 400, 800, 0x080808, QStringLiteral("iPhone Mirroring"), "iPhone Mirroring");
    window.setBackgroundImage(picture);

    coordinator->startDirectIOSDeviceCapture("phone", false, true);
    const auto direct = runningPhoneSession();
    ASSERT_TRUE(direct);

    // With this window open, the same preview request as in the first test takes the window route
    // instead.
    awaitDone(coordinator->startPreview(phoneSource(), RecordingSettings()));
    ASSERT_EQ(coordinator->iosDeviceCaptureRoute(), Route::mirroringWindow);
    // A direct capture started before the preview is stopped and loses its video receiver.
    EXPECT_TRUE(direct->wasStopped()) << "the device capture ends when the window route starts";
    EXPECT_FALSE(devices->iosDevice().onVideoFrame);
    const MirroringCropState crop = coordinator->mirroringCropState();
    ASSERT_TRUE(crop.windowCaptureRect);
    // Position may be off by 3 pixels and size by 4, so crop detection may land a little off the
    // coloured edge.
    EXPECT_NEAR(crop.windowCaptureRect->x(), phoneScreen.x(), 3);
    EXPECT_NEAR(crop.windowCaptureRect->y(), phoneScreen.y(), 3);
    EXPECT_NEAR(crop.windowCaptureRect->width(), phoneScreen.width(), 4);
    EXPECT_NEAR(crop.windowCaptureRect->height(), phoneScreen.height(), 4);

    // The frames show the phone's screen only.
    ASSERT_TRUE(waitUntil([&] { return coordinator->latestSampleBuffer().has_value(); }, std::chrono::seconds(10)));
    const platform::VideoFrame frame = *coordinator->latestSampleBuffer();
    EXPECT_NEAR(frame.width(), phoneScreen.width(), 4);
    EXPECT_NEAR(frame.height(), phoneScreen.height(), 4);
    // 0x3c78c8 is (60, 120, 200). Pixels 4 in from opposite corners must both be that colour, so
    // no dark margin is left in the frame.
    EXPECT_EQ(testing::pixelAt(frame.data(), frame.stride(), 4, 4), 0x3c78c8u);
    EXPECT_EQ(testing::pixelAt(frame.data(), frame.stride(), frame.width() - 5, frame.height() - 5), 0x3c78c8u);

    coordinator->stopPreview();
    EXPECT_FALSE(coordinator->iosDeviceCaptureRoute());
    EXPECT_FALSE(coordinator->mirroringCropState().windowCaptureRect);
    // Ending a window-route preview also ends the screen capture it used and clears the crop.
    EXPECT_FALSE(ScreenCaptureManager::shared().isCapturing());
}

}  // namespace
}  // namespace kestrova
