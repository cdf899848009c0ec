/*
 * Tests how RecordingCoordinator starts recordings and previews on the session's real displays.
 * They check how each lifecycle state shows in the coordinator's flags and in the shared AppState,
 * that a start fails on low disk space before writing anything, that a failed start cleans up
 * after itself and that a call while busy is ignored. They also check that a preview switch
 * failing leaves nothing running and that a window is recorded at its size at the moment of the
 * start. Every test builds its coordinator over services that write into the fixture's temporary
 * folder. SetUp and TearDown reset the shared singletons, which outlive each test.
 */
#include "capture/camera_buffer_storage.h"
#include "capture/screen_capture_manager.h"
#include "platform/media/movie_info.h"
#include "platform/screen/display_list.h"
#include "platform/screen/x_test_window.h"
#include "recording/coordinator_test_support.h"
#include "recording/recording_coordinator.h"
#include "recording/recording_error.h"
#include "records/app_state.h"
#include "records/recording_recovery_store.h"
#include "support/test_environment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using State = RecordingCoordinator::RecordingLifecycleState;

// The error a start or preview future failed with.
std::optional<RecordingError> failure(QFuture<void> future) {
    // awaitDone rethrows the exception a failed future holds. Only a RecordingException is turned
    // into its error here; any other exception escapes and fails the test. A future that completes
    // gives nullopt.
    try {
        testing::awaitDone(future);
    } catch (const RecordingException& error) {
        return error.error();
    }
    return std::nullopt;
}

// After a failed start this proves that no movie, camera movie or other file was left in the
// output folder.
bool folderIsEmpty(const QTemporaryDir& dir) {
    return std::filesystem::is_empty(std::filesystem::path(dir.path().toStdString()));
}

class StartRecording : public ::testing::Test {
protected:
    void SetUp() override {
        // A machine without a display cannot run these tests, so SetUp stops here rather than
        // letting displays_.front() read past an empty list.
        displays_ = platform::listDisplays();
        ASSERT_FALSE(displays_.empty());
        AppState::shared().setAvailableScreens(displays_);
    }
    void TearDown() override {
        // The camera buffer and the screen capture are process-wide singletons, so the frame a
        // test stored and any capture it left running are cleared for the next test.
        CameraBufferStorage::shared().setBuffer(platform::VideoFrame());
        testing::awaitDone(ScreenCaptureManager::shared().stopCapture());
    }

    testing::ScopedXdgHome home_;
    QTemporaryDir folder_;
    std::vector<platform::DisplayInfo> displays_;
};

TEST_F(StartRecording, LifecycleStatesMirrorIntoTheFlagsAndTheAppState) {
    RecordingCoordinator coordinator(testing::servicesWritingTo(folder_.path().toStdString()));
    struct Row {
        State state;
        bool recording, paused, previewing;
        RecordingState::Kind published;
    };
    // Each row is a state with its expected flags and the kind AppState publishes. Previewing
    // publishes idle, paused still counts as recording, and stopping already drops the previewing
    // flag.
    const std::vector<Row> rows{
        {State::previewing, false, false, true, RecordingState::Kind::idle},
        {State::preparing, false, false, true, RecordingState::Kind::preparing},
        {State::recording, true, false, true, RecordingState::Kind::recording},
        {State::paused, true, true, true, RecordingState::Kind::paused},
        {State::stopping, false, false, false, RecordingState::Kind::stopping},
        {State::idle, false, false, false, RecordingState::Kind::idle},
    };
    for (const Row& row : rows) {
        coordinator.setLifecycleState(row.state);
        EXPECT_EQ(coordinator.isRecording(), row.recording);
        EXPECT_EQ(coordinator.isPaused(), row.paused);
        EXPECT_EQ(coordinator.isPreviewing(), row.previewing);
        EXPECT_EQ(AppState::shared().recordingState().kind(), row.published);
    }
    // The spy is attached only after the table runs, so it sees just the repeated idle, which must
    // emit no change.
    QSignalSpy changes(&coordinator, &RecordingCoordinator::changed);
    coordinator.setLifecycleState(State::idle);
    EXPECT_EQ(changes.count(), 0);

    // Pause and resume only act in their own states.
    coordinator.pauseRecording();
    EXPECT_EQ(coordinator.lifecycleState(), State::idle);
    // Resume outside the paused state leaves recording untouched. The second pause below proves
    // that pausing twice stays paused.
    coordinator.setLifecycleState(State::recording);
    coordinator.resumeRecording();
    EXPECT_EQ(coordinator.lifecycleState(), State::recording);
    coordinator.pauseRecording();
    coordinator.pauseRecording();
    EXPECT_EQ(coordinator.lifecycleState(), State::paused);
    // A pause drops the duration timer and a resume creates a new one.
    EXPECT_EQ(coordinator.durationTimer(), nullptr);
    coordinator.resumeRecording();
    EXPECT_NE(coordinator.durationTimer(), nullptr);
    // Returned to idle so that the coordinator is destroyed outside a recording.
    coordinator.setLifecycleState(State::idle);
}

TEST_F(StartRecording, TooLittleFreeSpaceFailsBeforeAnyFileIsWritten) {
    // The second argument is the free space the services report: 999,999,999 bytes, which is below
    // the at least 1,000,000,000 bytes a start requires, as the checks below expect.
    RecordingCoordinator coordinator(testing::servicesWritingTo(folder_.path().toStdString(), 999'999'999));
    const auto error = failure(coordinator.startRecording(CaptureSource::screen(displays_.front()), RecordingSettings()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), RecordingError::Kind::insufficientDiskSpace);
    EXPECT_GE(error->requiredBytes(), 1'000'000'000);
    EXPECT_EQ(error->availableBytes(), 999'999'999);
    EXPECT_EQ(coordinator.lifecycleState(), State::idle);
    EXPECT_FALSE(RecordingRecoveryStore::shared().loadManifest());
    EXPECT_TRUE(folderIsEmpty(folder_));
}

TEST_F(StartRecording, AFailedStartRemovesTheManifestAndTheCameraMovieItStarted) {
    platform::VideoFrame camera = platform::VideoFrame::allocate(320, 240);
    // A camera frame is present, so the start begins a camera movie before it fails for lack of a
    // source.
    CameraBufferStorage::shared().setBuffer(camera);
    RecordingCoordinator coordinator(testing::servicesWritingTo(folder_.path().toStdString()));
    RecordingSettings settings;
    settings.recordMicrophone = false;

    // No source and no preview: nothing to capture.
    const auto error = failure(coordinator.startRecording(std::nullopt, settings));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), RecordingError::Kind::captureNotStarted);
    EXPECT_EQ(coordinator.lifecycleState(), State::idle);
    ASSERT_TRUE(coordinator.outputURL());
    // rfind with position 0 only matches at the start, so this checks that the planned file name
    // begins with "Recording ".
    EXPECT_EQ(coordinator.outputURL()->filename().string().rfind("Recording ", 0), 0u);
    EXPECT_FALSE(coordinator.cameraOutputURL());
    EXPECT_EQ(coordinator.cameraEncoder(), nullptr);
    // Polled rather than checked once, because the manifest and the camera movie may be removed
    // after the start's future has already finished.
    EXPECT_TRUE(testing::waitUntil([&] {
        return !RecordingRecoveryStore::shared().loadManifest() && folderIsEmpty(folder_);
    })) << "the manifest and the camera movie are removed";
}

TEST_F(StartRecording, StartingWhileBusyChangesNothing) {
    RecordingCoordinator coordinator(testing::servicesWritingTo(folder_.path().toStdString()));
    // While stopping, both starts return without error and set neither a source nor an output
    // path.
    coordinator.setLifecycleState(State::stopping);
    testing::awaitDone(coordinator.startRecording(CaptureSource::screen(displays_.front()), RecordingSettings()));
    testing::awaitDone(coordinator.startPreview(CaptureSource::screen(displays_.front()), RecordingSettings()));
    EXPECT_EQ(coordinator.lifecycleState(), State::stopping);
    EXPECT_FALSE(coordinator.activeSource());
    EXPECT_FALSE(coordinator.outputURL());
    coordinator.setLifecycleState(State::idle);
}

TEST_F(StartRecording, PreviewShowsFramesAndASwitchToAnUnknownRegionStopsIt) {
    RecordingCoordinator coordinator(testing::servicesWritingTo(folder_.path().toStdString()));
    const auto unknownRegion = CaptureSource::region(0xdead, QRectF(0.25, 0.5, 0.5, 0.25));
    // A region source that cannot be captured fails a preview started from idle with the
    // screen-capture message.
    auto error = failure(coordinator.startPreview(unknownRegion, RecordingSettings()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "Screen capture could not be started");
    EXPECT_EQ(coordinator.lifecycleState(), State::idle);

    testing::awaitDone(coordinator.startPreview(CaptureSource::screen(displays_.front()), RecordingSettings()));
    EXPECT_EQ(coordinator.lifecycleState(), State::previewing);
    EXPECT_EQ(AppState::shared().recordingState().kind(), RecordingState::Kind::idle);
    // Frames arrive on the capture side, so the test waits for the first one. Its width matching
    // the display shows that the whole screen is shown.
    ASSERT_TRUE(testing::waitUntil([&] { return coordinator.latestSampleBuffer().has_value(); }));
    EXPECT_EQ(coordinator.latestSampleBuffer()->width(), displays_.front().frame.width());
    EXPECT_EQ(coordinator.frameCount(), 0) << "a preview records nothing";

    // The same failing region, tried while a preview runs, must stop the old capture and return to
    // idle rather than leave the previous source showing.
    error = failure(coordinator.startPreview(unknownRegion, RecordingSettings()));
    ASSERT_TRUE(error);
    EXPECT_FALSE(ScreenCaptureManager::shared().isCapturing()) << "the old source is not shown under the new one";
    EXPECT_EQ(coordinator.lifecycleState(), State::idle);

    testing::awaitDone(coordinator.startPreview(CaptureSource::screen(displays_.front()), RecordingSettings()));
    // Stopping the preview clears the active source as well as the state.
    coordinator.stopPreview();
    EXPECT_EQ(coordinator.lifecycleState(), State::idle);
    EXPECT_FALSE(coordinator.activeSource());
    EXPECT_FALSE(coordinator.isPreviewing());
}

// A window resized after the source picker listed it is recorded at its
// size when the recording starts, filling the picture, whether the start
// follows its preview or not.
TEST_F(StartRecording, AWindowIsRecordedAtItsSizeWhenTheRecordingStarts) {
    // Both passes share the fixture's folder. SCOPED_TRACE labels each failure with the pass it
    // came from.
    for (const bool fromPreview : {false, true}) {
        SCOPED_TRACE(fromPreview ? "started from its preview" : "started without a preview");
        testing::XTestWindow window(200, 150, 250, 250, 0xffffff, QStringLiteral("Resized Clock"));
        // The window is listed at 250x250 and then grown to 400x300 after listing, and after the
        // preview in the second pass. The movie must still come out at 400x300.
        ScreenCaptureManager::shared().refreshAvailableContent();
        std::optional<CaptureWindow> listed;
        for (const CaptureWindow& candidate : AppState::shared().availableWindows()) {
            if (candidate.windowID == window.id()) listed = candidate;
        }
        ASSERT_TRUE(listed);
        ASSERT_EQ(listed->frame.size(), QSize(250, 250));
        const CaptureSource source = CaptureSource::window(*listed);

        RecordingCoordinator coordinator(testing::servicesWritingTo(folder_.path().toStdString()));
        RecordingSettings settings;
        settings.frameRate = 30;
        if (fromPreview) testing::awaitDone(coordinator.startPreview(source, settings));
        window.resize(400, 300);
        testing::awaitDone(coordinator.startRecording(source, settings));
        // More than 5 frames are waited for, so the movie has video to measure before the stop.
        ASSERT_TRUE(testing::waitUntil([&] { return coordinator.frameCount() > 5; }));
        const std::optional<std::filesystem::path> movie = testing::awaitResult(coordinator.stopRecording());
        ASSERT_TRUE(movie);

        const platform::MovieInfo info = platform::readMovieInfo(*movie);
        ASSERT_EQ(info.videoTracks.size(), 1u);
        EXPECT_EQ(info.videoTracks[0].pixelSize(), QSizeF(400, 300));
        // White to every edge: no bars around a squeezed picture.
        const std::vector<QByteArray> cells = testing::averagedCells(*movie, QRect(0, 0, 400, 300), QSize(4, 4));
        ASSERT_FALSE(cells.empty());
        // Only the last averaged entry is checked. Each byte above 200 on a 0 to 255 scale means
        // near white in every cell, so no dark bars frame the picture.
        for (int i = 0; i < cells.back().size(); ++i) EXPECT_GT(uint8_t(cells.back()[i]), 200) << "cell " << i;
        // The movie is removed so that the next pass starts over an empty folder.
        std::filesystem::remove(*movie);
    }
}

}  // namespace
}  // namespace kestrova
