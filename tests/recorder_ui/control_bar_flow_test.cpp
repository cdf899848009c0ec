/*
 * Tests the control bar's start, stop and cancel flows against a real recording coordinator. Most
 * tests set the coordinator's lifecycle state directly instead of capturing. The fixture routes
 * the bar's stop through a counter and can swap it for a fake that resolves after a short timer,
 * as a real stop does. Requests reach the bar as button clicks, direct calls or commands posted on
 * the notification center. Each test then waits on a finished signal or a flow-running flag. The
 * fixture constructor resets the shared AppState and AppPreferences singletons, so state left by
 * one test does not reach the next.
 */
#include "capture/screen_capture_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/audio/audio_error.h"
#include "platform/screen/x_test_window.h"
#include "platform/core/notification_center.h"
#include "recorder_ui/control_bar_view.h"
#include "recorder_ui/countdown_window_manager.h"
#include "recorder_ui/screen_preview_window.h"
#include "recorder_ui/source_option_rows.h"
#include "recorder_ui/source_picker_sheet.h"
#include "recording/recording_coordinator.h"
#include "recording/recording_output_naming.h"
#include "records/app_preferences.h"
#include "records/app_state.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QPromise>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using testing::waitUntil;
using State = RecordingCoordinator::RecordingLifecycleState;
using Item = ControlBarView::Item;
using StopResult = std::optional<std::filesystem::path>;

// The temporary ofstream is closed at the end of the statement, leaving a one-byte file.
void touch(const std::filesystem::path& file) { std::ofstream(file) << "x"; }

// A stop that gives its result a moment later, as the coordinator's does.
QFuture<StopResult> finished(StopResult result) {
    // Held by shared_ptr because the timer lambda keeps it alive after this function returns.
    auto promise = std::make_shared<QPromise<StopResult>>();
    // Started before the future is handed out, so callers see a running future until the timer
    // finishes it.
    promise->start();
    // The 20 ms delay makes the flow under test wait in the event loop for its result instead of
    // getting it at once.
    QTimer::singleShot(20, [promise, result] {
        promise->addResult(result);
        promise->finish();
    });
    return promise->future();
}

// A bar over a coordinator of its own; the coordinator's state is set directly
// where a flow's decision is tested, and its stop can be replaced.
struct FlowFixture : ::testing::Test {
    testing::ScopedXdgHome home;
    std::filesystem::path folder = home.root() / "Recordings";
    // The lambda runs at once to build the services. folder is declared earlier, so it is already
    // set. The directory is created first, and outputFolder returns a copy of the path.
    RecordingCoordinator coordinator{[this] {
        std::filesystem::create_directories(folder);
        RecordingCoordinator::Services services = RecordingCoordinator::Services::system();
        services.outputFolder = [folder = folder] { return std::optional<std::filesystem::path>(folder); };
        return services;
    }()};
    // Read on every permission check, so a test can deny permissions before starting a flow.
    bool granted = true;
    // When empty, the bar's stop falls through to the coordinator's own stopRecording.
    std::function<QFuture<StopResult>()> stop;
    // Counts every stop the bar requests, which lets tests prove that repeated requests are
    // dropped.
    int stops = 0;
    // Records the movie each editor would open on, without opening a window.
    std::vector<std::filesystem::path> editors;
    std::unique_ptr<ControlBarView> bar;

    FlowFixture() {
        ControlBarView::Services services;
        services.coordinator = &coordinator;
        services.permissionsGranted = [this] { return granted; };
        services.stopRecording = [this] {
            ++stops;
            return stop ? stop() : coordinator.stopRecording();
        };
        services.openEditor = [this](const std::filesystem::path& url, bool) { editors.push_back(url); };
        bar = std::make_unique<ControlBarView>(services);
        bar->resize(380, 44);
        // Clears the source, screens, countdown and error that a previous test may have left in
        // the shared singletons.
        AppState::shared().setSelectedSource(std::nullopt);
        AppState::shared().setAvailableScreens({});
        AppPreferences::shared().setRecordingCountdown(CountdownOption::none);
        coordinator.setError(std::nullopt);
    }
    ~FlowFixture() override {
        // Returns the coordinator to idle and closes any preview window left open by a failed
        // start.
        coordinator.setLifecycleState(State::idle);
        closeScreenPreview();
    }
};

TEST_F(FlowFixture, StartingWithNoSourceAndNoDisplayFailsWithAMessage) {
    // Previewing, but the constructor cleared both the selected source and the screen list, so the
    // start has nothing to capture.
    coordinator.setLifecycleState(State::previewing);
    int finishedFlows = 0;
    QObject::connect(bar.get(), &ControlBarView::startFlowFinished, [&] { ++finishedFlows; });
    bar->startRecordingWithCountdown();
    ASSERT_TRUE(waitUntil([&] { return finishedFlows == 1; }));
    ASSERT_TRUE(coordinator.error());
    EXPECT_EQ(*coordinator.error(), ControlBarView::noCaptureSourceMessage);
    EXPECT_FALSE(coordinator.isRecording());
    // A failed start shows the Screen Preview window, whatever the source.
    ASSERT_TRUE(screenPreviewWindow());
    EXPECT_EQ(screenPreviewWindow()->windowTitle(), QStringLiteral("Screen Preview"));
    EXPECT_FALSE(bar->isStartFlowRunning());
}

// An unreachable audio server gets the bar's own advice text. Other audio errors and plain
// exceptions keep their own messages.
TEST(ControlBarFailureText, AStartThatMeetsNoAudioServerSaysWhatToDo) {
    const QString noServer = startFailureMessage(platform::AudioException(platform::AudioError::serverUnreachable));
    EXPECT_EQ(noServer, ControlBarView::noAudioServerMessage);
    EXPECT_TRUE(noServer.contains(QStringLiteral("record without sound")));
    // Other failures keep their own text.
    EXPECT_EQ(startFailureMessage(platform::AudioException(platform::AudioError::sourceNotFound)),
              QStringLiteral("The audio source was not found."));
    EXPECT_EQ(startFailureMessage(std::runtime_error("Disk full")), QStringLiteral("Disk full"));
}

TEST_F(FlowFixture, ASecondStartWhileOneRunsIsIgnored) {
    // A one-second countdown keeps the first start flow running while the second requests arrive.
    AppPreferences::shared().setRecordingCountdown(CountdownOption::oneSecond);
    coordinator.setLifecycleState(State::previewing);
    int finishedFlows = 0;
    QObject::connect(bar.get(), &ControlBarView::startFlowFinished, [&] { ++finishedFlows; });
    bar->startRecordingWithCountdown();
    EXPECT_TRUE(bar->isStartFlowRunning());
    EXPECT_EQ(CountdownWindowManager::shared().remainingSeconds(), 1);
    // The button again, and the start command.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->itemRect(Item::startRecording).center());
    platform::NotificationCenter::shared().post(commands::statusBarToggleRecording);
    ASSERT_TRUE(waitUntil([&] { return finishedFlows >= 1; }, 3s));
    // Waits well past the first finish, so a second flow that had been let through would have
    // bumped the count.
    testing::spinEventLoop(1500ms);
    EXPECT_EQ(finishedFlows, 1);
}

TEST_F(FlowFixture, CommandsFollowTheCoordinatorsFlags) {
    // Idle: pause and cancel are ignored; toggle opens the picker.
    platform::NotificationCenter::shared().post(commands::statusBarTogglePause);
    platform::NotificationCenter::shared().post(commands::statusBarCancelRecording);
    EXPECT_EQ(stops, 0);
    EXPECT_FALSE(coordinator.isPaused());
    // Toggling while idle opens the source picker instead of starting a recording.
    platform::NotificationCenter::shared().post(commands::statusBarToggleRecording);
    ASSERT_TRUE(bar->sourcePicker());
    bar->sourcePicker()->close();

    // Previewing: pause is ignored.
    coordinator.setLifecycleState(State::previewing);
    platform::NotificationCenter::shared().post(commands::statusBarTogglePause);
    EXPECT_FALSE(coordinator.isPaused());
}

TEST_F(FlowFixture, ThePickerListsAWindowOpenedAfterTheBarAppeared) {
    bar->show();
    testing::spinEventLoop(100ms);
    // The window is created after the bar is shown, so the picker must find it when it opens, not
    // when the bar was built.
    testing::XTestWindow window(300, 200, 320, 240, 0x3060c0, QStringLiteral("Opened After Start"));
    platform::NotificationCenter::shared().post(commands::statusBarToggleRecording);
    SourcePickerSheet* sheet = bar->sourcePicker();
    ASSERT_TRUE(sheet);
    sheet->setMode(SourcePickerMode::window);
    // Polled by waitUntil, so the row may appear some time after the switch to window mode.
    const auto listed = [&] {
        for (const WindowOptionRow* row : sheet->findChildren<WindowOptionRow*>()) {
            if (row->title() == QStringLiteral("Opened After Start")) return true;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil(listed));
    testing::saveScreenshot(sheet, QStringLiteral("picker_lists_window_opened_after_start"));
    sheet->close();
}

// With permission denied, the test checks that both requests below end at the onboarding prompt
// and nothing else changes.
TEST_F(FlowFixture, AMissingPermissionOnlyAsksForOnboarding) {
    granted = false;
    int requests = 0;
    QObject context;
    platform::NotificationCenter::shared().observe(commands::permissionsOnboardingRequest, &context,
                                                   [&](const QVariantMap&) { ++requests; });
    const CaptureSource earlier = CaptureSource::region(7, QRectF(0.1, 0.1, 0.5, 0.5));
    AppState::shared().setSelectedSource(earlier);
    bar->handleSourceSelected(CaptureSource::region(8, QRectF(0.2, 0.2, 0.3, 0.3)));
    coordinator.setLifecycleState(State::previewing);
    bar->startRecordingWithCountdown();
    // One onboarding request from the selection and one from the start. The earlier shared source
    // stays, and the bar keeps no selection.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(AppState::shared().selectedSource(), earlier);
    EXPECT_FALSE(bar->selectedSource());
    EXPECT_FALSE(bar->isStartFlowRunning());
}

TEST_F(FlowFixture, AStopWithoutAMovieReportsAndOpensNoEditor) {
    // A selected source is set so the test can check that a failed stop clears it.
    coordinator.setLifecycleState(State::recording);
    bar->selectSource(CaptureSource::region(1, QRectF(0, 0, 1, 1)));
    // A stop that yields no movie, as when saving fails.
    stop = [] { return finished(std::nullopt); };
    bar->stopRecordingAndOpenEditor();
    bar->stopRecordingAndOpenEditor();  // ignored: one stop at a time
    ASSERT_TRUE(waitUntil([&] { return !bar->isStopFlowRunning(); }));
    // Gives late effects of the stop time to land before the checks.
    testing::spinEventLoop(50ms);
    EXPECT_EQ(stops, 1);
    ASSERT_TRUE(coordinator.error());
    EXPECT_EQ(*coordinator.error(), QStringLiteral("Recording failed to save."));
    EXPECT_TRUE(editors.empty());
    EXPECT_FALSE(bar->selectedSource());
    // The alert shows the text; OK clears it.
    ASSERT_TRUE(bar->errorAlert());
    EXPECT_EQ(bar->errorAlert()->windowTitle(), QStringLiteral("Recording Error"));
    EXPECT_EQ(bar->errorAlert()->text(), QStringLiteral("Recording failed to save."));
    // Dismissing the alert also clears the coordinator's error.
    bar->errorAlert()->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(coordinator.error());
}

TEST_F(FlowFixture, CancelDeletesOnlyItsOwnRecordingsFiles) {
    // An earlier recording with its camera movie, still published.
    const std::filesystem::path earlier = folder / "screen 2026-01-01 10-00-00.mp4";
    const std::filesystem::path earlierCamera = recording_names::cameraMovie(earlier);
    touch(earlier);
    touch(earlierCamera);
    AppState::shared().setLastCameraRecordingURL(earlierCamera);
    // This recording: a movie and its mouse side file, no camera and no keystrokes.
    const std::filesystem::path movie = folder / "screen 2026-01-01 11-00-00.mp4";
    touch(movie);
    touch(MouseTrackData::sideFileURL(movie));
    stop = [movie] { return finished(movie); };
    coordinator.setLifecycleState(State::recording);

    // Two cancel commands; only one stop may result.
    platform::NotificationCenter::shared().post(commands::statusBarCancelRecording);
    platform::NotificationCenter::shared().post(commands::statusBarCancelRecording);
    ASSERT_TRUE(waitUntil([&] { return !bar->isCancelFlowRunning(); }));
    EXPECT_EQ(stops, 1);
    // The cancelled movie and its mouse side file go. The earlier pair stays, even though the
    // camera URL in AppState pointed at it, and both last-recording URLs are cleared.
    EXPECT_FALSE(std::filesystem::exists(movie));
    EXPECT_FALSE(std::filesystem::exists(MouseTrackData::sideFileURL(movie)));
    EXPECT_TRUE(std::filesystem::exists(earlier));
    EXPECT_TRUE(std::filesystem::exists(earlierCamera));
    EXPECT_FALSE(AppState::shared().lastRecordingURL());
    EXPECT_FALSE(AppState::shared().lastCameraRecordingURL());
    EXPECT_TRUE(editors.empty());
}

TEST_F(FlowFixture, TheCameraMovieOfTheCancelledRecordingGoesWithIt) {
    const std::filesystem::path movie = folder / "screen 2026-01-01 12-00-00.mp4";
    touch(movie);
    // The camera movie and keyboard side file named after this movie must go with it, leaving the
    // folder empty.
    touch(recording_names::cameraMovie(movie));
    touch(KeyboardTrackData::sideFileURL(movie));
    AppState::shared().setLastCameraRecordingURL(recording_names::cameraMovie(movie));
    stop = [movie] { return finished(movie); };
    coordinator.setLifecycleState(State::recording);
    bar->cancelRecordingAndDeleteFiles();
    ASSERT_TRUE(waitUntil([&] { return !bar->isCancelFlowRunning(); }));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(FlowFixture, ACancelDuringTheCountdownStartsNothing) {
    AppPreferences::shared().setRecordingCountdown(CountdownOption::oneSecond);
    // One screen, so the start has a display once the countdown ends.
    AppState::shared().setAvailableScreens({platform::DisplayInfo{1, QStringLiteral("D"), QRect(0, 0, 64, 64), true}});
    coordinator.setLifecycleState(State::previewing);
    bar->selectSource(CaptureSource::region(1, QRectF(0, 0, 1, 1)));
    int starts = 0;
    int previewStops = 0;
    QObject::connect(bar.get(), &ControlBarView::startFlowFinished, [&] { ++starts; });
    QObject::connect(bar.get(), &ControlBarView::stopPreviewFlowFinished, [&] { ++previewStops; });
    bar->startRecordingWithCountdown();
    platform::NotificationCenter::shared().post(commands::statusBarCancelRecording);
    // The preview goes on until the countdown is over.
    EXPECT_TRUE(coordinator.isPreviewing());
    // The start flow still finishes once when the countdown ends. It then stops the preview once,
    // starts no recording and sets no error.
    ASSERT_TRUE(waitUntil([&] { return starts == 1; }, 3s));
    EXPECT_EQ(previewStops, 1);
    EXPECT_FALSE(coordinator.isRecording());
    EXPECT_FALSE(coordinator.isPreviewing());
    EXPECT_FALSE(bar->selectedSource());
    EXPECT_FALSE(coordinator.error());
}

// The real recorder on the test display: a cancel that arrives while the
// recording is being prepared cancels the recording once it has started.
TEST_F(FlowFixture, ACancelWhilePreparingCancelsTheRecordingOnceStarted) {
    // Uses real capture; without any screen listed, the test is skipped.
    ScreenCaptureManager::shared().refreshAvailableContent();
    if (AppState::shared().availableScreens().empty()) GTEST_SKIP() << "needs an X display";
    bar->handleSourceSelected(CaptureSource::screen(AppState::shared().availableScreens().front()));
    ASSERT_TRUE(waitUntil([&] { return coordinator.isPreviewing(); }, 10s));
    int cancels = 0;
    QObject::connect(bar.get(), &ControlBarView::cancelFlowFinished, [&] { ++cancels; });
    bar->startRecordingWithCountdown();
    // The cancel is posted only once the coordinator reports preparing, while the preview is still
    // running.
    ASSERT_TRUE(waitUntil([&] { return coordinator.lifecycleState() == State::preparing; }, 5s));
    EXPECT_TRUE(coordinator.isPreviewing());
    EXPECT_FALSE(coordinator.isRecording());
    platform::NotificationCenter::shared().post(commands::statusBarCancelRecording);
    // The preview is not closed under the starting recording.
    EXPECT_TRUE(coordinator.isPreviewing());
    ASSERT_TRUE(waitUntil([&] { return cancels == 1; }, 60s));
    EXPECT_FALSE(coordinator.isRecording());
    EXPECT_FALSE(coordinator.isPreviewing());
    // One stop, and nothing left in the folder, so the started recording's files are removed too.
    EXPECT_EQ(stops, 1);
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path());
    // Prints the first leftover path to help diagnose a failure.
    EXPECT_TRUE(left.empty()) << (left.empty() ? "" : left.front().string());
}

}  // namespace
}  // namespace kestrova
