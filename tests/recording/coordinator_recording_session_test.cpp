// A whole recording of the display under the test session's X server and
// audio server, with the pointer and keyboard driven through XTest.

#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/clock.h"
#include "platform/media/movie_info.h"
#include "platform/screen/display_list.h"
#include "recording/coordinator_test_support.h"
#include "recording/recording_coordinator.h"
#include "records/app_state.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"
#include "records/recording_recovery_store.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrova {
namespace {

using testing::awaitDone;
using testing::awaitResult;
using testing::runProgram;
using testing::spinEventLoop;
using testing::waitUntil;
using State = RecordingCoordinator::RecordingLifecycleState;

#if defined(__SANITIZE_THREAD__)
constexpr bool kInstrumented = true;  // ThreadSanitizer slows capture and encoding several times over
#else
constexpr bool kInstrumented = false;
#endif

// The largest gap between consecutive times, and where it starts.
std::pair<double, double> largestGap(const std::vector<double>& times) {
    double gap = 0, at = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i] - times[i - 1] > gap) {
            gap = times[i] - times[i - 1];
            at = times[i - 1];
        }
    }
    return {gap, at};
}

TEST(CoordinatorRecordingSession, RecordsDisplayWithAudioTracksInputTracksAndAPause) {
    testing::ScopedXdgHome home;
    QTemporaryDir folder;
    const std::vector<platform::DisplayInfo> displays = platform::listDisplays();
    ASSERT_FALSE(displays.empty());
    AppState::shared().setAvailableScreens(displays);
    ASSERT_EQ(runProgram("xdotool", {"mousemove", "100", "100"}), 0);

    RecordingCoordinator coordinator(testing::servicesWritingTo(folder.path().toStdString()));
    RecordingSettings settings;
    settings.frameRate = 60;
    settings.recordSystemAudio = true;
    settings.recordMicrophone = true;
    awaitDone(coordinator.startRecording(CaptureSource::screen(displays.front()), settings));
    ASSERT_EQ(coordinator.lifecycleState(), State::recording);
    ASSERT_TRUE(coordinator.outputURL());

    // The manifest is there from the start and follows the frame count.
    ASSERT_TRUE(waitUntil([&] { return coordinator.frameCount() > 0; }));
    ASSERT_TRUE(waitUntil([&] {
        auto manifest = RecordingRecoveryStore::shared().loadManifest();
        return manifest && manifest->status == RecordingRecoveryManifest::Status::recording;
    }));
    auto manifest = RecordingRecoveryStore::shared().loadManifest();
    EXPECT_EQ(manifest->mainVideoPath, QString::fromStdString(coordinator.outputURL()->string()));
    EXPECT_EQ(manifest->sourceName, CaptureSource::screen(displays.front()).displayName());

    ASSERT_EQ(runProgram("xdotool", {"mousemove", "400", "300"}), 0);
    spinEventLoop(std::chrono::milliseconds(200));
    ASSERT_EQ(runProgram("xdotool", {"click", "1"}), 0);
    ASSERT_EQ(runProgram("xdotool", {"type", "--delay", "60", "hello"}), 0);
    spinEventLoop(std::chrono::milliseconds(600));

    const double pausedAt = platform::monotonicSeconds();
    coordinator.pauseRecording();
    EXPECT_TRUE(coordinator.isPaused());
    EXPECT_TRUE(coordinator.isRecording());
    // A frame already on its way to the writer when the pause came is kept.
    spinEventLoop(std::chrono::milliseconds(100));
    const int64_t framesAtPause = coordinator.frameCount();
    ASSERT_EQ(runProgram("xdotool", {"mousemove", "1500", "900"}), 0);
    ASSERT_EQ(runProgram("xdotool", {"click", "1"}), 0);
    spinEventLoop(std::chrono::milliseconds(1000));
    EXPECT_EQ(coordinator.frameCount(), framesAtPause);
    coordinator.resumeRecording();
    // The pause lasted as long as the clicks during it took to run, which a
    // loaded machine stretches well past the second waited.
    const double pausedFor = platform::monotonicSeconds() - pausedAt;
    spinEventLoop(std::chrono::milliseconds(1200));

    // The stop proper is not part of this engine yet: the test finishes the
    // writers and the trackers itself.
    coordinator.setLifecycleState(State::stopping);
    const platform::CaptureStreamStatistics captured = ScreenCaptureManager::shared().streamStatistics();
    auto released = awaitResult(coordinator.releaseRecording());
    ASSERT_TRUE(released && released->videoEncoder && released->mouseEventTracker && released->keyboardEventTracker);
    const int64_t framesFoundBusy = released->videoEncoder->stats().videoFramesDropped;
    const std::filesystem::path movie = awaitResult(released->videoEncoder->finish());
    released->mouseEventTracker->stopTracking().write(MouseTrackData::sideFileURL(movie));
    released->keyboardEventTracker->stopTracking().write(KeyboardTrackData::sideFileURL(movie));
    awaitDone(ScreenCaptureManager::shared().stopCapture());
    DeviceManager::shared().stopMicrophoneCapture();
    coordinator.setLifecycleState(State::idle);
    RecordingRecoveryStore::shared().clear();

    const platform::MovieInfo info = platform::readMovieInfo(movie);
    ASSERT_EQ(info.videoTracks.size(), 1u);
    EXPECT_EQ(info.videoTracks[0].pixelSize(), QSizeF(displays.front().frame.size()));
    EXPECT_EQ(info.audioTracks.size(), 2u);

    // Under ThreadSanitizer a busy machine captures and encodes only a few
    // frames a second, so the frame rate and the resume are judged by the
    // plain run alone.
    const std::vector<double> times = testing::videoPacketTimes(movie);
    ASSERT_GT(times.size(), kInstrumented ? 2u : 30u);
    const auto [gap, gapStart] = largestGap(times);
    EXPECT_GE(gap, 0.9) << "the paused second holds no frame";
    if (!kInstrumented) {
        // The movie resumes within a few frame times of the resume.
        EXPECT_LE(gap, pausedFor + 0.6);
        // A busy machine (two shared cores, say) lets frame times pass without
        // a grab: the movie keeps every frame the capture delivered while
        // recording, less those the busy writer counted as dropped, and never
        // more than the frame rate.
        const double recorded = times.back() - times.front() - gap;
        const double rate = double(times.size() - 1) / recorded;
        const double deliveredRate =
            60.0 * double(captured.deliveredFrames) / double(captured.deliveredFrames + captured.missedIntervals);
        EXPECT_GT(rate + double(framesFoundBusy) / recorded, 0.9 * deliveredRate)
            << captured.deliveredFrames << " frames delivered, " << captured.missedIntervals
            << " frame times missed, " << framesFoundBusy << " dropped by the writer";
        EXPECT_LT(rate, 62.0);
    }

    const MouseTrackData mouse = MouseTrackData::read(MouseTrackData::sideFileURL(movie));
    EXPECT_EQ(mouse.frameWidth, displays.front().frame.width());
    ASSERT_EQ(mouse.clicks.size(), 1u) << "the click made while paused is not recorded";
    EXPECT_NEAR(mouse.clicks[0].position.x(), 400, 1);
    EXPECT_NEAR(mouse.clicks[0].position.y(), 300, 1);
    EXPECT_TRUE(mouse.clicks[0].isLeftClick);
    EXPECT_TRUE(std::any_of(mouse.positions.begin(), mouse.positions.end(), [](const MousePositionSample& sample) {
        return std::abs(sample.position.x() - 400) < 1 && std::abs(sample.position.y() - 300) < 1;
    }));
    std::vector<double> sampleTimes;
    for (const auto& sample : mouse.positions) sampleTimes.push_back(sample.timestamp);
    EXPECT_GE(largestGap(sampleTimes).first, 0.9) << "no pointer samples while paused";

    const KeyboardTrackData keyboard = KeyboardTrackData::read(KeyboardTrackData::sideFileURL(movie));
    QString typed;
    for (const KeyboardEvent& event : keyboard.events) typed += event.keys.join(QString());
    EXPECT_EQ(typed.toLower(), QStringLiteral("hello"));
}

}  // namespace
}  // namespace kestrova
