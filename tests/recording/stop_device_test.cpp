// Stops of iOS-device recordings, with a fake device that delivers only the
// frames the test pushes, and the Mac display of a dual recording captured on
// the test display.

#include "capture/screen_capture_manager.h"
#include "platform/screen/display_list.h"
#include "recording/ios_route_fixture.h"
#include "recording/encoder_error.h"
#include "recording/mixdown_fixtures.h"
#include "recording/recording_coordinator.h"
#include "recording/recording_error.h"
#include "records/app_state.h"
#include "records/recording_recovery_store.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::awaitDone;
using testing::waitUntil;
using State = RecordingCoordinator::RecordingLifecycleState;
using OptionalURL = std::optional<std::filesystem::path>;

// The coordinator sees one fake iPhone (see IOSRouteTest).
class StopDeviceTest : public testing::IOSRouteTest {
protected:
    RecordingSettings settings(bool dual) const {
        RecordingSettings s;
        s.frameRate = 30;
        s.recordSystemAudio = false;
        s.recordMicrophone = false;
        s.dualRecordingEnabled = dual;
        if (dual) s.dualRecordingMacDisplayID = displays.front().id;
        return s;
    }

    // Starts a recording of the phone; with stopAtOnce the stop begins the
    // moment the recording state is published, before any capture thread can
    // deliver a recorded frame.
    QFuture<OptionalURL> recordPhone(bool dual, bool stopAtOnce) {
        QFuture<OptionalURL> stop;
        QMetaObject::Connection connection;
        if (stopAtOnce) {
            connection = QObject::connect(&AppState::shared(), &AppState::recordingStateChanged, [&] {
                if (AppState::shared().recordingState() == RecordingState(RecordingState::Kind::recording)) {
                    stop = coordinator->stopRecording();
                }
            });
        }
        awaitDone(coordinator->startRecording(phoneSource(), settings(dual)));
        QObject::disconnect(connection);
        return stop;
    }

    // The stop's outcome: the movie, or the exception it failed with.
    static std::pair<OptionalURL, std::exception_ptr> outcome(QFuture<OptionalURL> stop) {
        EXPECT_TRUE(waitUntil([&] { return stop.isFinished(); }, std::chrono::seconds(20)));
        try {
            return {stop.result(), nullptr};
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    }

    static std::optional<RecordingError> recordingError(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const RecordingException& e) {
            return e.error();
        } catch (...) {
            return std::nullopt;
        }
    }

};

TEST_F(StopDeviceTest, ADualRecordingStoppedWithoutFramesAlsoStopsTheMacDisplayCapture) {
    QFuture<OptionalURL> stop = recordPhone(true, true);
    ASSERT_TRUE(stop.isValid());
    auto [movie, error] = outcome(stop);
    EXPECT_EQ(recordingError(error), RecordingError::noFramesRecorded());
    EXPECT_EQ(coordinator->lifecycleState(), State::idle);
    EXPECT_FALSE(ScreenCaptureManager::shared().isCapturing()) << "the Mac display's capture ended with the stop";
    EXPECT_TRUE(fake->lastSession()->wasStopped()) << "the phone's capture ended";
    EXPECT_FALSE(RecordingRecoveryStore::shared().loadManifest());
    EXPECT_TRUE(testing::folderEntries(folderPath()).empty());
}

TEST_F(StopDeviceTest, AMainWriterThatNeverStartedCountsAsAbsent) {
    awaitDone(coordinator->startRecording(phoneSource(), settings(false)));
    ASSERT_EQ(coordinator->lifecycleState(), State::recording);
    ASSERT_TRUE(waitUntil([&] { return fake->lastSession() && fake->lastSession()->isRunning(); }));
    // A frame of odd size: the writer cannot be made for it.
    platform::VideoFrame frame = platform::VideoFrame::allocate(101, 101);
    frame.setTime(1.0);
    fake->lastSession()->pushFrame(frame);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(waitUntil([&] { return coordinator->error().has_value(); }));
    EXPECT_TRUE(coordinator->error()->startsWith("Encoding start failed: "));

    // The coordinator stops the recording itself. The writer that never
    // started counts as absent: no "stop failed" line for it.
    const bool stopped = waitUntil([&] { return coordinator->lifecycleState() == State::idle; }, std::chrono::seconds(10));
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(log.find("Encoder stop failed"), std::string::npos) << log;
    EXPECT_TRUE(coordinator->error()->startsWith("Encoding start failed: ")) << "the stop keeps the start's message";
    EXPECT_TRUE(fake->lastSession()->wasStopped());
}

}  // namespace
}  // namespace kestrova
