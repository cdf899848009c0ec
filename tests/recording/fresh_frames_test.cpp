// Every written frame is a grab of its own: a window that paints a new count
// 60 times a second, recorded at 60 frames per second, shows nearly every
// count once, in order, from the first frame on.

#include "capture/screen_capture_manager.h"
#include "platform/screen/display_list.h"
#include "recording/coordinator_test_support.h"
#include "recording/frame_counter_window.h"
#include "recording/recording_coordinator.h"
#include "records/app_state.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kestrova {
namespace {

using testing::FrameCounterWindow;

#if defined(__SANITIZE_THREAD__)
constexpr bool kInstrumented = true;  // ThreadSanitizer slows capture and encoding several times over
#else
constexpr bool kInstrumented = false;
#endif

TEST(FreshFrames, EveryWrittenFrameOfAWindowPaintingAt60HzIsANewGrabInOrder) {
    testing::ScopedXdgHome home;
    QTemporaryDir folder;
    const std::vector<platform::DisplayInfo> displays = platform::listDisplays();
    ASSERT_FALSE(displays.empty());
    AppState::shared().setAvailableScreens(displays);
    const platform::DisplayInfo& display = displays.front();
    // A 640 x 360 region around the counter keeps the encoder's share small.
    const QRect region(240, 270, 640, 360);
    FrameCounterWindow counter(region.x() + 60, region.y() + 30, 60);

    RecordingCoordinator coordinator(testing::servicesWritingTo(folder.path().toStdString()));
    RecordingSettings settings;
    settings.frameRate = 60;
    settings.recordSystemAudio = false;
    settings.recordMicrophone = false;
    testing::awaitDone(coordinator.startRecording(testing::displayRegion(display, region), settings));
    ASSERT_TRUE(testing::waitUntil([&] { return coordinator.frameCount() > 0; }));
    testing::spinEventLoop(std::chrono::seconds(5));
    const std::optional<std::filesystem::path> movie = testing::awaitResult(coordinator.stopRecording());
    ASSERT_TRUE(movie);

    const std::vector<QByteArray> frames = testing::averagedCells(
        *movie, counter.area().translated(-region.topLeft()), QSize(FrameCounterWindow::bits, 1));
    ASSERT_GT(frames.size(), 100u);
    std::vector<int> counts;
    for (const QByteArray& cells : frames) counts.push_back(FrameCounterWindow::countOf(cells));
    int backwards = 0;
    for (size_t i = 1; i < counts.size(); ++i) backwards += counts[i] < counts[i - 1] ? 1 : 0;
    const std::set<int> distinct(counts.begin(), counts.end());
    EXPECT_EQ(backwards, 0) << "frames are written in the order they were grabbed";
    // A count painted late may rightly be held over two frames.
    const int late = counter.latePaints(counts.front(), counts.back() + 1);
    EXPECT_GE(double(distinct.size()) + late, 0.97 * double(counts.size()))
        << distinct.size() << " distinct counts in " << counts.size() << " frames, " << late << " painted late";
    if (!kInstrumented) {
        // Frames that came while the writer started are in the movie: its
        // first half second skips no more than a count here and there (or
        // those a late painter drew at once).
        int largestStep = 0;
        for (size_t i = 1; i < 30; ++i) largestStep = std::max(largestStep, counts[i] - counts[i - 1]);
        EXPECT_LE(largestStep, 3 + counter.latePaints(counts[0], counts[29]));
    }
}

}  // namespace
}  // namespace kestrova
