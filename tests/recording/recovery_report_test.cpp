// The report at launch of a recording that a crash left behind.

#include "recording/coordinator_test_support.h"
#include "recording/recording_coordinator.h"
#include "recording/recording_recovery_report.h"
#include "records/app_state.h"
#include "records/recording_recovery_store.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

using State = RecordingCoordinator::RecordingLifecycleState;

// The fixture gives every test a fresh temporary folder and manifests that point into it, and
// checks how the crash-recovery report and the coordinator use them.
class RecoveryReportTest : public ::testing::Test {
protected:
    // All four last-recording URLs in AppState are set to one known path, so a test can tell
    // whether recovery replaced them.
    void SetUp() override {
        folder_ = std::filesystem::path(dir_.path().toStdString());
        AppState& state = AppState::shared();
        state.setLastRecordingURL(previous_);
        state.setLastCameraRecordingURL(previous_);
        state.setLastMacScreenRecordingURL(previous_);
        state.setLastIOSDeviceRecordingURL(previous_);
    }

    // Writes a small placeholder file and returns its full path; the report only checks that the
    // file exists.
    std::filesystem::path touch(const char* name) const {
        const auto file = folder_ / name;
        std::ofstream(file) << "movie";
        return file;
    }
    QString path(const char* name) const { return QString::fromStdString((folder_ / name).string()); }

    // The manifest always names Main.mp4 as the main movie and has status recording; the camera
    // and Mac screen paths are set only when given.
    RecordingRecoveryManifest manifest(std::optional<QString> camera = std::nullopt,
                                       std::optional<QString> mac = std::nullopt) const {
        RecordingRecoveryManifest m;
        m.id = QUuid::createUuid();
        m.status = RecordingRecoveryManifest::Status::recording;
        m.sourceName = "Display 1";
        m.startedAt = QDateTime(QDate(2026, 3, 4), QTime(9, 5), Qt::UTC);
        m.updatedAt = m.startedAt;
        m.mainVideoPath = path("Main.mp4");
        m.cameraVideoPath = camera;
        m.macScreenVideoPath = mac;
        m.frameCount = 120;
        return m;
    }

    testing::ScopedXdgHome home_;
    QTemporaryDir dir_;
    std::filesystem::path folder_;
    const std::filesystem::path previous_{"/previous.mp4"};
};

TEST_F(RecoveryReportTest, SurvivingFilesDecideTheMessageAndThePublishedURLs) {
    const QString recovered = QStringLiteral("Kestrova recovered an interrupted recording from ") +
                              interruptedRecordingDateText(manifest().startedAt) +
                              QStringLiteral(". The file is still on disk at: ");
    // camera and dual choose which optional paths the manifest carries, files lists what survives
    // on disk, and the four optionals are the expected URLs, where nullopt means none.
    struct Case {
        const char* name;
        std::vector<const char*> files;
        bool camera;
        bool dual;
        std::optional<const char*> last, lastCamera, lastMac, lastIOS;
    };
    // Expected rules: a missing main movie falls back to the camera file. In a dual recording the
    // Mac movie becomes the last recording and the main movie becomes the iOS device movie; when
    // the Mac movie is gone, the main movie is the last recording.
    const std::vector<Case> cases{
        {"single with main and camera", {"Main.mp4", "Main_camera.mp4"}, true, false, "Main.mp4", "Main_camera.mp4",
         std::nullopt, std::nullopt},
        {"single, camera gone", {"Main.mp4"}, true, false, "Main.mp4", std::nullopt, std::nullopt, std::nullopt},
        {"single, only the camera left", {"Main_camera.mp4"}, true, false, "Main_camera.mp4", "Main_camera.mp4",
         std::nullopt, std::nullopt},
        {"dual with both movies", {"Main.mp4", "Main_mac.mp4"}, false, true, "Main_mac.mp4", std::nullopt,
         "Main_mac.mp4", "Main.mp4"},
        {"dual, Mac movie gone", {"Main.mp4"}, false, true, "Main.mp4", std::nullopt, std::nullopt, "Main.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied before each case, so files from the previous case cannot count as
        // survivors.
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove(entry);
        for (const char* file : c.files) touch(file);
        const RecordingRecoveryManifest m = manifest(c.camera ? std::optional(path("Main_camera.mp4")) : std::nullopt,
                                                     c.dual ? std::optional(path("Main_mac.mp4")) : std::nullopt);
        const InterruptedRecordingReport report = InterruptedRecordingReport::forManifest(m);
        auto expected = [&](std::optional<const char*> name) -> std::optional<std::filesystem::path> {
            if (!name) return std::nullopt;
            return folder_ / *name;
        };
        EXPECT_EQ(report.lastRecordingURL, expected(c.last));
        EXPECT_EQ(report.lastCameraRecordingURL, expected(c.lastCamera));
        EXPECT_EQ(report.lastMacScreenRecordingURL, expected(c.lastMac));
        EXPECT_EQ(report.lastIOSDeviceRecordingURL, expected(c.lastIOS));
        // The message always ends with the path that became the last recording.
        EXPECT_EQ(report.message, recovered + path(*c.last));
    }
}

TEST_F(RecoveryReportTest, LaunchReportsPublishesAndForgetsTheManifest) {
    RecordingCoordinator coordinator(testing::servicesWritingTo(folder_));
    RecordingRecoveryStore& store = RecordingRecoveryStore::shared();

    // No manifest: nothing happens.
    coordinator.recoverInterruptedRecordingIfNeeded();
    EXPECT_FALSE(coordinator.error());

    // A manifest whose movies are all gone.
    store.save(manifest(path("Main_camera.mp4")));
    coordinator.recoverInterruptedRecordingIfNeeded();
    EXPECT_EQ(coordinator.error(),
              QStringLiteral(
                  "Kestrova found an interrupted recording, but no video file was written before it stopped."));
    // Even with no surviving file, the manifest is removed after it has been reported.
    EXPECT_FALSE(store.loadManifest());
    EXPECT_EQ(AppState::shared().lastRecordingURL(), previous_) << "AppState keeps its values";

    // A dual recording whose movies survived.
    touch("Main.mp4");
    touch("Main_mac.mp4");
    store.save(manifest(std::nullopt, path("Main_mac.mp4")));
    coordinator.recoverInterruptedRecordingIfNeeded();
    EXPECT_TRUE(coordinator.error()->endsWith(". The file is still on disk at: " + path("Main_mac.mp4")));
    // The surviving dual movies are published to AppState following the same rules as the report,
    // and the camera URL is cleared.
    EXPECT_EQ(AppState::shared().lastRecordingURL(), folder_ / "Main_mac.mp4");
    EXPECT_EQ(AppState::shared().lastMacScreenRecordingURL(), folder_ / "Main_mac.mp4");
    EXPECT_EQ(AppState::shared().lastIOSDeviceRecordingURL(), folder_ / "Main.mp4");
    EXPECT_EQ(AppState::shared().lastCameraRecordingURL(), std::nullopt);
    EXPECT_FALSE(store.loadManifest());
}

TEST_F(RecoveryReportTest, UndecodableManifestOrABusyCoordinatorReportsNothing) {
    RecordingCoordinator coordinator(testing::servicesWritingTo(folder_));
    RecordingRecoveryStore& store = RecordingRecoveryStore::shared();
    std::filesystem::create_directories(store.recoveryDirectoryURL());
    const auto file = store.recoveryDirectoryURL() / "active-recording.json";
    // The JSON parses but does not decode as a manifest, so recovery reports nothing and leaves
    // the file in place.
    std::ofstream(file) << "{\"id\": 3}";
    coordinator.recoverInterruptedRecordingIfNeeded();
    EXPECT_FALSE(coordinator.error());
    EXPECT_TRUE(std::filesystem::exists(file)) << "an unreadable manifest stays where it is";

    touch("Main.mp4");
    store.save(manifest());
    // While the coordinator is stopping, recovery is skipped and the valid manifest stays saved;
    // the state is set back to idle afterwards.
    coordinator.setLifecycleState(State::stopping);
    coordinator.recoverInterruptedRecordingIfNeeded();
    EXPECT_FALSE(coordinator.error());
    EXPECT_TRUE(store.loadManifest());
    coordinator.setLifecycleState(State::idle);
}

}  // namespace
}  // namespace kestrova
