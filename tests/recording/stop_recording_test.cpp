// The stop of a recording made of the test display, its completion and its
// cancel, against the test session's X server and audio server.

#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "platform/media/movie_info.h"
#include "platform/screen/display_list.h"
#include "recording/coordinator_test_support.h"
#include "recording/encoder_error.h"
#include "recording/mixdown_fixtures.h"
#include "recording/recording_coordinator.h"
#include "recording/recording_error.h"
#include "records/app_state.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"
#include "records/recording_recovery_store.h"
#include "support/ffprobe.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <future>
#include <mutex>

namespace kestrova {
namespace {

using testing::awaitDone;
using testing::waitUntil;
using State = RecordingCoordinator::RecordingLifecycleState;
using OptionalURL = std::optional<std::filesystem::path>;

class StopRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        displays_ = platform::listDisplays();
        ASSERT_FALSE(displays_.empty());
        AppState::shared().setAvailableScreens(displays_);
        folder_ = std::filesystem::path(dir_.path().toStdString());
        coordinator_ = std::make_unique<RecordingCoordinator>(testing::servicesWritingTo(folder_));
    }

    void TearDown() override {
        if (coordinator_ && coordinator_->isRecording()) awaitDone(coordinator_->cancelRecording());
        DeviceManager::shared().stopMicrophoneCapture();
        awaitDone(ScreenCaptureManager::shared().stopCapture());
        for (auto& player : players_) {
            player->kill();
            player->waitForFinished();
        }
    }

    // Plays a tone into the system audio and into the microphone while the test runs.
    void playTones() {
        const QString tone = dir_.filePath("tone.wav");
        ASSERT_EQ(testing::runProgram("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                 "sine=frequency=440:duration=30", tone}),
                  0);
        for (const char* sink : {"kestrova_null", "kestrova_mic"}) {
            auto player = std::make_unique<QProcess>();
            player->start("paplay", {QStringLiteral("--device=") + sink, tone});
            ASSERT_TRUE(player->waitForStarted());
            players_.push_back(std::move(player));
        }
        std::filesystem::remove(tone.toStdString());
    }

    // Starts a recording of the first display and waits until its writer took
    // `frames` frames (on a busy machine it refuses some while its queue is
    // full, so frames handed to it are not yet frames in the movie).
    void record(bool systemAudio, bool microphone, int64_t frames = 30) {
        RecordingSettings settings;
        settings.frameRate = 30;
        settings.recordSystemAudio = systemAudio;
        settings.recordMicrophone = microphone;
        awaitDone(coordinator_->startRecording(CaptureSource::screen(displays_.front()), settings));
        ASSERT_EQ(coordinator_->lifecycleState(), State::recording);
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::shared_ptr<VideoEncoder> writer = coordinator_->videoEncoder();
                return writer && writer->stats().videoFramesAccepted >= frames;
            },
            std::chrono::seconds(60)));
    }

    // Waits for a stop; its result, or the exception it failed with.
    std::pair<OptionalURL, std::exception_ptr> stop(QFuture<OptionalURL> future,
                                                    std::chrono::seconds limit = std::chrono::seconds(60)) {
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, limit));
        try {
            return {future.result(), nullptr};
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    }

    QTemporaryDir dir_;
    testing::ScopedXdgHome home_;
    std::vector<platform::DisplayInfo> displays_;
    std::filesystem::path folder_;
    std::unique_ptr<RecordingCoordinator> coordinator_;
    std::vector<std::unique_ptr<QProcess>> players_;
};

TEST_F(StopRecordingTest, StopFinishesTheMovieMixesItsTracksWritesSideFilesAndPublishes) {
    // The stop outside a recording does nothing.
    EXPECT_EQ(stop(coordinator_->stopRecording()).first, std::nullopt);

    // The checksums of the recorded video before the mix-down rewrites the movie.
    std::mutex mutex;
    std::vector<std::pair<int, uint32_t>> recordedVideo;
    coordinator_->setWriterFinish([&](VideoEncoder& writer) {
        return writer.finish().then([&](std::filesystem::path movie) {
            std::lock_guard lock(mutex);
            recordedVideo = testing::videoPacketChecksums(movie);
            EXPECT_EQ(platform::readMovieInfo(movie).audioTracks.size(), 2u);
            return movie;
        });
    });
    playTones();
    record(true, true, 60);
    const OptionalURL expectedMovie = coordinator_->outputURL();
    auto [movie, error] = stop(coordinator_->stopRecording());
    ASSERT_FALSE(error) << "the stop failed";
    ASSERT_EQ(movie, expectedMovie);

    EXPECT_EQ(coordinator_->lifecycleState(), State::idle);
    EXPECT_FALSE(coordinator_->isPreviewing());
    EXPECT_EQ(AppState::shared().recordingState(), RecordingState(RecordingState::Kind::idle));
    EXPECT_EQ(AppState::shared().lastRecordingURL(), movie);
    EXPECT_EQ(AppState::shared().lastCameraRecordingURL(), std::nullopt);
    EXPECT_FALSE(RecordingRecoveryStore::shared().loadManifest()) << "a finished recording leaves no manifest";
    // A frame refresh that arrives after the stop cannot bring it back.
    awaitDone(coordinator_->updateRecoveryManifest(
        [](RecordingRecoveryManifest& manifest) { manifest.status = RecordingRecoveryManifest::Status::recording; }));
    EXPECT_FALSE(RecordingRecoveryStore::shared().loadManifest());
    EXPECT_FALSE(coordinator_->videoEncoder());

    // One movie with one mixed track, its video copied packet for packet.
    const platform::MovieInfo info = platform::readMovieInfo(*movie);
    ASSERT_EQ(info.videoTracks.size(), 1u);
    ASSERT_EQ(info.audioTracks.size(), 1u);
    EXPECT_EQ(info.audioTracks[0].codec, "aac");
    EXPECT_EQ(info.audioTracks[0].channels, 2);
    {
        std::lock_guard lock(mutex);
        ASSERT_GT(recordedVideo.size(), 40u);
        EXPECT_EQ(testing::videoPacketChecksums(*movie), recordedVideo);
    }
    EXPECT_FALSE(testing::ffprobe(*movie, {"-show_format", "-show_streams"}).empty()) << "ffprobe reads the movie";

    // The side files, and nothing else beside the movie.
    EXPECT_NO_THROW(MouseTrackData::read(MouseTrackData::sideFileURL(*movie)));
    EXPECT_NO_THROW(KeyboardTrackData::read(KeyboardTrackData::sideFileURL(*movie)));
    const std::string stem = movie->stem().string();
    EXPECT_EQ(testing::folderEntries(folder_),
              (std::vector<std::string>{stem + ".mp4", stem + "_keyboard.json", stem + "_mouse.json"}));
}

TEST_F(StopRecordingTest, CancelLeavesNoFileOfTheRecording) {
    std::ofstream(folder_ / "Earlier.mp4") << "an earlier recording";
    record(true, false);
    awaitDone(coordinator_->cancelRecording());
    EXPECT_EQ(coordinator_->lifecycleState(), State::idle);
    EXPECT_EQ(testing::folderEntries(folder_), std::vector<std::string>{"Earlier.mp4"});
    EXPECT_FALSE(RecordingRecoveryStore::shared().loadManifest());

    // A writer that finishes only after its time-out does not bring its movie
    // back. Its finish is held until the cancel is over, however slowly the
    // machine runs.
    std::promise<void> letFinish;
    std::atomic<bool> lateFinishDone{false};
    coordinator_->setEncoderStopTimeoutSeconds(0.2);
    coordinator_->setWriterFinish([&, allowed = letFinish.get_future().share()](VideoEncoder& writer) {
        return QtConcurrent::run([allowed] { allowed.wait(); }).then([&writer, &lateFinishDone](auto) {
            const std::filesystem::path movie = writer.finish().result();
            lateFinishDone = true;
            return movie;
        });
    });
    record(false, false);
    const QFuture<void> cancel = coordinator_->cancelRecording();
    const bool cancelledWithoutTheWriter = waitUntil([&] { return cancel.isFinished(); }, std::chrono::seconds(20));
    letFinish.set_value();
    ASSERT_TRUE(cancelledWithoutTheWriter) << "the cancel waited for the writer past its time-out";
    ASSERT_TRUE(waitUntil([&] { return lateFinishDone.load(); }, std::chrono::seconds(20)));
    // Whatever the late finish leaves on disk, the cancel takes away.
    EXPECT_TRUE(waitUntil([&] {
        return testing::folderEntries(folder_) == std::vector<std::string>{"Earlier.mp4"};
    }, std::chrono::seconds(10))) << "left: " << ::testing::PrintToString(testing::folderEntries(folder_));
}

TEST_F(StopRecordingTest, AWriterThatHangsPastTheTimeOutLeavesAReportAMovieAndItsSideFiles) {
    // The writer's finish is held until the stop is over: far longer than
    // the stop's patience, however slowly the machine runs.
    coordinator_->setEncoderStopTimeoutSeconds(0.3);
    std::promise<void> letFinish;
    std::atomic<bool> lateFinishDone{false};
    std::atomic<int64_t> framesAccepted{0};
    coordinator_->setWriterFinish([&, allowed = letFinish.get_future().share()](VideoEncoder& writer) {
        return QtConcurrent::run([allowed] { allowed.wait(); }).then([&writer, &lateFinishDone, &framesAccepted](auto) {
            const std::filesystem::path movie = writer.finish().result();
            framesAccepted = writer.stats().videoFramesAccepted;
            lateFinishDone = true;
            return movie;
        });
    });
    record(false, false, 70);
    const std::filesystem::path movie = *coordinator_->outputURL();
    auto [result, error] = stop(coordinator_->stopRecording());
    EXPECT_FALSE(lateFinishDone.load()) << "the stop gave up waiting at its time-out";
    letFinish.set_value();
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const RecordingException& e) {
        EXPECT_EQ(e.error(), RecordingError::stopTimedOut("main recording"));
        EXPECT_STREQ(e.what(),
                     "Stopping main recording took too long. Kestrova stopped capture and kept any partial file it "
                     "could recover.");
    }
    EXPECT_EQ(coordinator_->lifecycleState(), State::idle);

    // No tracker data is lost, and the movie so far is on disk.
    EXPECT_TRUE(std::filesystem::exists(MouseTrackData::sideFileURL(movie)));
    EXPECT_TRUE(std::filesystem::exists(KeyboardTrackData::sideFileURL(movie)));
    // The movie so far plays as it stands.
    EXPECT_EQ(testing::probeStreams(testing::ffprobe(movie, {"-show_streams"}), "video").size(), 1u);

    // The manifest stays for the report at the next launch.
    RecordingCoordinator nextLaunch(testing::servicesWritingTo(folder_));
    nextLaunch.recoverInterruptedRecordingIfNeeded();
    ASSERT_TRUE(nextLaunch.error());
    EXPECT_TRUE(nextLaunch.error()->startsWith("Kestrova recovered an interrupted recording from "));
    EXPECT_TRUE(nextLaunch.error()->endsWith(". The file is still on disk at: " + QString::fromStdString(movie.string())));

    // The finish goes on in the background and completes the movie.
    ASSERT_TRUE(waitUntil([&] { return lateFinishDone.load(); }, std::chrono::seconds(20)));
    // Every frame the writer took is in it (on a busy machine the writer may
    // have refused some while its queue was full).
    EXPECT_GT(framesAccepted.load(), 0);
    EXPECT_EQ(int64_t(testing::videoPacketTimes(movie).size()), framesAccepted.load());
    const std::string stem = movie.stem().string();
    EXPECT_EQ(testing::folderEntries(folder_),
              (std::vector<std::string>{stem + ".mp4", stem + "_keyboard.json", stem + "_mouse.json"}));
}

// The frames ffprobe decodes from a movie's one video track; 0 when it
// reads none.
int decodedVideoFrames(const std::filesystem::path& movie) {
    const auto video = testing::probeStreams(testing::ffprobe(movie, {"-show_streams", "-count_frames"}), "video");
    return video.size() == 1 ? std::stoi(video[0].value("nb_read_frames", "0")) : 0;
}

// Runs only as the child process of the next test: records until it is killed.
TEST(StopKilledRecordingChild, RecordsUntilKilled) {
    const QByteArray folder = qgetenv("KESTROVA_STOP_CHILD_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "runs as a child process only";
    const auto displays = platform::listDisplays();
    ASSERT_FALSE(displays.empty());
    AppState::shared().setAvailableScreens(displays);
    RecordingCoordinator coordinator(testing::servicesWritingTo(folder.toStdString()));
    RecordingSettings settings;
    settings.frameRate = 30;
    awaitDone(coordinator.startRecording(CaptureSource::screen(displays.front()), settings));
    testing::spinEventLoop(std::chrono::seconds(60));
}

TEST_F(StopRecordingTest, ARecordingWhoseProcessWasKilledIsReportedAtTheNextLaunchAndItsMoviePlays) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTROVA_STOP_CHILD_FOLDER", QString::fromStdString(folder_.string()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=StopKilledRecordingChild.*"});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once the movie on disk holds its first fragments (one per key
    // frame, every two seconds): a loaded machine's writer refuses frames and
    // falls behind, so frames captured are not yet frames in the file.
    std::filesystem::path recorded;
    std::uintmax_t probedSize = 0;
    int framesOnDisk = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto manifest = RecordingRecoveryStore::shared().loadManifest();
            if (!manifest || manifest->frameCount == 0) return false;
            recorded = manifest->mainVideoPath.toStdString();
            // A fragment goes to the file at once: probe when the file grew.
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(recorded, error);
            if (error || size == probedSize) return false;
            probedSize = size;
            framesOnDisk = decodedVideoFrames(recorded);
            return framesOnDisk >= 60;
        },
        std::chrono::seconds(60)));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());

    const auto manifest = RecordingRecoveryStore::shared().loadManifest();
    ASSERT_TRUE(manifest);
    const std::filesystem::path movie = manifest->mainVideoPath.toStdString();
    coordinator_->recoverInterruptedRecordingIfNeeded();
    ASSERT_TRUE(coordinator_->error());
    EXPECT_TRUE(coordinator_->error()->startsWith("Kestrova recovered an interrupted recording from "));
    EXPECT_TRUE(coordinator_->error()->endsWith(". The file is still on disk at: " + manifest->mainVideoPath));
    EXPECT_EQ(AppState::shared().lastRecordingURL(), movie);
    EXPECT_FALSE(RecordingRecoveryStore::shared().loadManifest());

    // The movie written so far plays: ffprobe decodes every frame it held
    // before the kill.
    EXPECT_EQ(movie, recorded);
    EXPECT_GE(decodedVideoFrames(movie), framesOnDisk);
}

}  // namespace
}  // namespace kestrova
