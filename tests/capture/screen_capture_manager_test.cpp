/*
 * Tests screen capture end to end on a test X display: listing displays and windows, capturing a
 * display, a region or a window, switching streams, reporting a closed window, recording system
 * audio, and handling a failed refresh. Each test creates real windows with XTestWindow, lists
 * them with refreshAvailableContent, then starts a capture whose frames reach the test through
 * setOnFrame on a capture thread. Frames keeps a small locked buffer of those frames so the test
 * thread can wait for one newer than a given time. TearDown stops any capture and waits for the
 * stop to finish before the fixture's manager is destroyed.
 */
#include "capture/screen_capture_manager.h"

#include "capture/screen_recording_permission.h"
#include "platform/core/clock.h"
#include "records/app_state.h"

#include "platform/screen/x_test_window.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cmath>
#include <mutex>
#include <unistd.h>

namespace kestrova {
namespace {

using testing::pixelAt;
using testing::waitUntil;
using testing::XTestWindow;

// Fill colours that tell the test windows apart in captured pixels.
constexpr uint32_t red = 0xC03030;
constexpr uint32_t green = 0x30A050;
constexpr uint32_t blue = 0x3050D0;

// The capture thread adds frames and the test thread reads them, and both hold the mutex while
// doing so.
struct Frames {
    std::mutex mutex;
    std::vector<platform::VideoFrame> frames;
    void add(const platform::VideoFrame& frame) {
        std::lock_guard lock(mutex);
        frames.push_back(frame);
        // Dropping the oldest frame keeps at most four, so a long wait does not pile up frame
        // buffers.
        if (frames.size() > 4) frames.erase(frames.begin());  // hold at most a few buffers
    }
    // Waits until some buffered frame is newer than since and returns the newest such frame; on
    // timeout it returns an invalid frame, which callers assert against.
    platform::VideoFrame after(double since) {
        platform::VideoFrame found;
        waitUntil([&] {
            std::lock_guard lock(mutex);
            for (const auto& frame : frames)
                if (frame.time() > since) found = frame;
            return found.isValid();
        });
        return found;
    }
};

// Counts this process's threads whose /proc name matches the capture thread's name, so a test can
// check that a stream adds one thread and that stopping removes it.
int captureThreads() {
    int count = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "kestrova-screen") ++count;
    }
    return count;
}

// Builds settings in which only the frame rate, system audio and aspect ratio differ from the
// defaults.
RecordingSettings settingsAt(int frameRate, bool systemAudio = false,
                             CaptureAspectRatio ratio = CaptureAspectRatio::original) {
    RecordingSettings settings;
    settings.frameRate = frameRate;
    settings.recordSystemAudio = systemAudio;
    settings.captureAspectRatio = ratio;
    return settings;
}

class ScreenCaptureManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Stopping is asynchronous; waiting here keeps a capture thread from outliving the manager
        // and the Frames it writes into.
        QFuture<void> stopped = manager.stopCapture();
        waitUntil([&] { return stopped.isFinished(); });
    }
    testing::ScopedXdgHome home;
    ScreenCaptureManager manager;
    Frames frames;
};

TEST_F(ScreenCaptureManagerTest, ListsTheDisplayAndATitledWindowWithItsApplication) {
    XTestWindow window(40, 50, 320, 240, green, QStringLiteral("Lesson Window"), "kestrova-lesson");
    XTestWindow small(400, 50, 100, 100, red, QStringLiteral("Exactly 100"));
    // Lists the windows created above, since content is read only on a refresh.
    manager.refreshAvailableContent();

    ASSERT_FALSE(manager.availableDisplays().empty());
    // The test display is expected to measure 1920 by 1080.
    EXPECT_EQ(manager.availableDisplays().front().frame, QRect(0, 0, 1920, 1080));
    auto byID = [](const std::vector<platform::ShareableWindow>& list, uint32_t id) {
        return std::find_if(list.begin(), list.end(), [&](const auto& w) { return w.windowID == id; }) != list.end();
    };
    const auto& all = manager.allWindows();
    const auto found = std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.windowID == window.id(); });
    ASSERT_NE(found, all.end());
    EXPECT_EQ(found->title, QStringLiteral("Lesson Window"));
    EXPECT_EQ(found->frame, QRectF(40, 50, 320, 240));
    ASSERT_TRUE(found->owningApplication);
    EXPECT_EQ(found->owningApplication->processID, getpid());
    EXPECT_EQ(found->owningApplication->applicationName, QStringLiteral("kestrova-lesson"));
    EXPECT_TRUE(byID(manager.availableWindows(), window.id()));
    // The 100-point window appears in allWindows but not in availableWindows, so only the
    // available list applies the size filter.
    EXPECT_TRUE(byID(all, small.id()));
    EXPECT_FALSE(byID(manager.availableWindows(), small.id())) << "a side of exactly 100 points is left out";

    // A successful refresh also publishes the permission, the screens and the applications to
    // AppState.
    const AppState& state = AppState::shared();
    EXPECT_TRUE(state.hasScreenRecordingPermission());
    EXPECT_EQ(state.availableScreens().size(), manager.availableDisplays().size());
    const auto& apps = state.availableApps();
    EXPECT_TRUE(std::any_of(apps.begin(), apps.end(), [](const AppCaptureTarget& app) {
        return app.processID == getpid() && app.name == QStringLiteral("kestrova-lesson");
    }));
}

TEST_F(ScreenCaptureManagerTest, CapturesDisplayRegionAndWindowAtTheConfiguredSizeAndRate) {
    XTestWindow window(200, 150, 400, 300, green, QStringLiteral("Captured"));
    window.addRectangle(100, 100, 50, 40, blue);
    // The cover overlaps the right part of the captured window, from display x 500 to 600.
    XTestWindow cover(500, 100, 300, 300, red, QStringLiteral("Cover"));
    manager.refreshAvailableContent();
    manager.setOnFrame([this](const platform::VideoFrame& frame) { frames.add(frame); });
    const platform::DisplayInfo display = manager.availableDisplays().front();
    const auto& all = manager.allWindows();
    const auto captured = *std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.windowID == window.id(); });

    // Each case gives the expected frame size and two points, in frame pixels, that must show
    // green and blue.
    struct Case {
        const char* name;
        std::function<void()> start;
        QSize size;
        QPoint greenAt, blueAt;
    };
    // Display: green at window origin 200,150 plus 10, blue at 200+100+10. Region: the same points
    // shift by 200,150 to 10,10 and 110,110. Covered window: x 390 is display x 590, under the
    // cover, yet green is expected. At 16:9 the 400-wide window gives a height of 225, rounded
    // down to the even 224; a centred crop of 37.5 moves the blue band from 100–140 to 62.5–102.5,
    // so y 72 is blue.
    const Case cases[] = {
        {"display", [&] { manager.startDisplayCapture(display, settingsAt(30)); }, {1920, 1080}, {210, 160}, {310, 260}},
        {"region", [&] { manager.startDisplayCapture(display, settingsAt(30), QRectF(200.4, 150, 300, 200)); },
         {300, 200}, {10, 10}, {110, 110}},
        {"window under a cover", [&] { manager.startWindowCapture(captured, settingsAt(30)); }, {400, 300},
         {390, 10}, {110, 110}},
        {"window at 16:9", [&] { manager.startWindowCapture(captured, settingsAt(30, false, CaptureAspectRatio::ratio16x9)); },
         {400, 224}, {390, 10}, {110, 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Waiting for a frame 50 ms after this case's start skips frames from the previous case's
        // stream.
        const double started = platform::monotonicSeconds();
        // Each start replaces the previous case's stream, so the cases run without a stop in
        // between.
        c.start();
        EXPECT_TRUE(manager.isCapturing());
        const platform::VideoFrame frame = frames.after(started + 0.05);
        ASSERT_TRUE(frame.isValid());
        EXPECT_EQ(QSize(frame.width(), frame.height()), c.size);
        EXPECT_EQ(pixelAt(frame.data(), frame.stride(), c.greenAt.x(), c.greenAt.y()), green);
        EXPECT_EQ(pixelAt(frame.data(), frame.stride(), c.blueAt.x(), c.blueAt.y()), blue);
    }
}

TEST_F(ScreenCaptureManagerTest, StartingWhileCapturingStopsTheOldStreamFirst) {
    XTestWindow first(100, 100, 300, 200, green, QStringLiteral("First"));
    XTestWindow second(500, 100, 200, 300, red, QStringLiteral("Second"));
    manager.refreshAvailableContent();
    const auto& all = manager.allWindows();
    auto windowWithID = [&](uint32_t id) {
        return *std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.windowID == id; });
    };
    std::mutex mutex;
    std::vector<uint32_t> centres;
    bool secondStarted = false;
    manager.setOnFrame([&](const platform::VideoFrame& frame) {
        std::lock_guard lock(mutex);
        // Only frames after the second start are sampled; the first window's centre is green and
        // the second's is red.
        if (secondStarted) centres.push_back(pixelAt(frame.data(), frame.stride(), frame.width() / 2, frame.height() / 2));
    });
    // Counted before any stream starts, so later checks can expect exactly one extra thread while
    // capturing and none after stopping.
    const int threadsBefore = captureThreads();
    manager.startWindowCapture(windowWithID(first.id()), settingsAt(60));
    testing::spinEventLoop(std::chrono::milliseconds(100));
    manager.startWindowCapture(windowWithID(second.id()), settingsAt(60));
    {
        std::lock_guard lock(mutex);
        secondStarted = true;
    }
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return centres.size() >= 10;
    }));
    {
        std::lock_guard lock(mutex);
        for (uint32_t centre : centres) EXPECT_EQ(centre, red) << "a frame of the first window after the second started";
    }
    // Two starts still leave a single capture thread, because the first stream's thread has ended.
    EXPECT_TRUE(waitUntil([&] { return captureThreads() == threadsBefore + 1; }));
    QFuture<void> stopped = manager.stopCapture();
    // isCapturing and the content filter clear at once, before the stop future finishes.
    EXPECT_FALSE(manager.isCapturing());
    EXPECT_FALSE(manager.contentFilter());
    ASSERT_TRUE(waitUntil([&] { return stopped.isFinished(); }));
    EXPECT_EQ(captureThreads(), threadsBefore) << "stopping leaves no capture thread behind";
}

TEST_F(ScreenCaptureManagerTest, AClosedWindowIsPublishedAsTheCaptureError) {
    auto window = std::make_unique<XTestWindow>(100, 100, 200, 200, green, QStringLiteral("Closing"));
    manager.refreshAvailableContent();
    const auto& all = manager.allWindows();
    const auto target = *std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.windowID == window->id(); });
    manager.startWindowCapture(target, settingsAt(30));
    // Destroying the window while it is being captured ends the stream with an error.
    window.reset();
    ASSERT_TRUE(waitUntil([&] { return !manager.isCapturing(); }));
    EXPECT_EQ(manager.captureError(), QStringLiteral("The captured window was closed"));
    EXPECT_TRUE(manager.hasStream()) << "kept until the next stop or start";
}

TEST_F(ScreenCaptureManagerTest, SystemAudioCapturesAToneOnTheVideoClock) {
    manager.refreshAvailableContent();
    // Shared with the audio thread, which may deliver once more after the
    // test's last look and before TearDown stops the capture.
    struct Heard {
        std::mutex mutex;
        std::vector<platform::AudioBuffer> buffers;
    };
    // Held through shared_ptr so that the callback keeps the buffers alive even if it runs after
    // the test body returns.
    const auto heard = std::make_shared<Heard>();
    manager.setOnAudioFrame([heard](const platform::AudioBuffer& buffer) {
        std::lock_guard lock(heard->mutex);
        heard->buffers.push_back(buffer);
    });
    const double started = platform::monotonicSeconds();
    // A 64 by 64 region keeps the video small while system audio is on.
    manager.startDisplayCapture(manager.availableDisplays().front(), settingsAt(30, true), QRectF(0, 0, 64, 64));

    // One second of a 440 Hz tone, 16-bit stereo, played into the null sink.
    QByteArray tone;
    // 48000 frames at 48 kHz make one second; each sample is written twice, once for left and once
    // for right.
    for (int i = 0; i < 48000; ++i) {
        // 12000 out of 32767 is about 0.37 of full scale, well above the 0.2 that counts as heard.
        const int16_t sample = int16_t(12000 * std::sin(2 * M_PI * 440 * i / 48000.0));
        tone.append(reinterpret_cast<const char*>(&sample), 2);
        tone.append(reinterpret_cast<const char*>(&sample), 2);
    }
    QProcess player;
    // pacat plays raw 16-bit little-endian stereo at 48 kHz into the test environment's null sink.
    player.start("pacat", {"--playback", "--device=kestrova_null", "--format=s16le", "--rate=48000", "--channels=2"});
    ASSERT_TRUE(player.waitForStarted());
    player.write(tone);
    player.closeWriteChannel();

    // The peak absolute sample over every buffer received so far, read under the lock.
    auto loudest = [&] {
        std::lock_guard lock(heard->mutex);
        double peak = 0;
        for (const auto& buffer : heard->buffers)
            for (float value : buffer.samples) peak = std::max(peak, double(std::abs(value)));
        return peak;
    };
    EXPECT_TRUE(waitUntil([&] { return loudest() > 0.2; }, std::chrono::seconds(5)));
    player.waitForFinished();
    std::lock_guard lock(heard->mutex);
    const std::vector<platform::AudioBuffer>& buffers = heard->buffers;
    ASSERT_FALSE(buffers.empty());
    EXPECT_EQ(buffers.front().sampleRate, 48000);
    EXPECT_EQ(buffers.front().channels, 2);
    // Buffer times use the same monotonic clock as the video, so they fall between just before the
    // start and now.
    EXPECT_GT(buffers.front().time, started - 0.5);
    EXPECT_LT(buffers.back().time, platform::monotonicSeconds() + 0.1);
}

TEST_F(ScreenCaptureManagerTest, AFailedRefreshKeepsTheListsAndRunsThePermissionCheck) {
    XTestWindow window(10, 10, 200, 200, green, QStringLiteral("Listed"));
    manager.refreshAvailableContent();
    const size_t windows = manager.allWindows().size();
    ScreenRecordingPermission& permission = ScreenRecordingPermission::shared();
    // With a failing access check and the ask already marked, a refusal leads to the settings
    // alert instead of a new request.
    permission.setAccessCheck([] { return false; });
    permission.markAsked();
    permission.didShowSettingsAlert = false;
    int alerts = 0;
    permission.setAlertPresenter([&](const PermissionAlert&) {
        ++alerts;
        return 1;
    });

    // A throwing source makes each refresh fail with displayUnavailable.
    manager.setContentSource([]() -> platform::ShareableContent {
        throw platform::ShareableContentException(platform::ShareableContentError::displayUnavailable);
    });
    manager.refreshAvailableContent();
    // A failed refresh keeps the earlier lists, publishes the error's message, and clears the
    // permission.
    EXPECT_EQ(manager.allWindows().size(), windows);
    EXPECT_EQ(manager.captureError(), platform::shareableContentErrorMessage(platform::ShareableContentError::displayUnavailable));
    EXPECT_FALSE(AppState::shared().hasScreenRecordingPermission());
    // A second failure runs the permission check again, but the alert must still appear only once.
    manager.refreshAvailableContent();
    waitUntil([&] { return alerts > 0; }, std::chrono::milliseconds(300));
    EXPECT_EQ(alerts, 1) << "the settings alert shows once per launch";

    // An empty source goes back to reading the display, and the success publishes the permission
    // again.
    manager.setContentSource({});
    manager.refreshAvailableContent();
    EXPECT_TRUE(AppState::shared().hasScreenRecordingPermission());
    EXPECT_TRUE(manager.captureError()) << "a later success leaves the error as it was";
    permission.setAccessCheck({});
    permission.setAlertPresenter({});
}

TEST_F(ScreenCaptureManagerTest, ApplicationCaptureTakesItsWindowOnTheDisplay) {
    // Two windows of the same process, one 150 by 150 and one 400 by 300.
    XTestWindow small(100, 100, 150, 150, blue, QStringLiteral("Small"), "kestrova-app");
    XTestWindow large(300, 100, 400, 300, green, QStringLiteral("Large"), "kestrova-app");
    manager.refreshAvailableContent();
    const platform::DisplayInfo display = manager.availableDisplays().front();
    // Of the process's two windows on that display, the larger one is expected.
    const auto found = manager.findAppWindowOnDisplay(getpid(), display.id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, QStringLiteral("Large"));
    // A display id with no match and a process id with no window both give no result.
    EXPECT_FALSE(manager.findAppWindowOnDisplay(getpid(), display.id + 1000));
    EXPECT_FALSE(manager.findAppWindowOnDisplay(999999, display.id));

    // Application capture resolves to a window filter on the window found for the application,
    // here the larger one.
    manager.startApplicationCapture(getpid(), display, settingsAt(30), QRectF(0, 0, 10, 10));
    ASSERT_TRUE(manager.contentFilter());
    EXPECT_EQ(manager.contentFilter()->kind, CaptureContentFilter::Kind::window);
    EXPECT_EQ(manager.contentFilter()->window.windowID, large.id());
}

}  // namespace
}  // namespace kestrova
