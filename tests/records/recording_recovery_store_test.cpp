/*
 * Tests RecordingRecoveryStore, the shared store that keeps the active recording's manifest as a
 * JSON file in a recovery folder, and the manifest's own methods. Helpers build a fixed manifest
 * with sub-second dates and read or write the manifest file directly, bypassing the store.
 * ScopedXdgHome puts each test's recovery folder under a fresh scratch root. The tests cover the
 * exact file text, save and load with dates cut to whole seconds, update stamping, damaged files,
 * clear racing a background updater, and the list of recoverable movies.
 */
#include "records/recording_recovery_store.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

using namespace kestrova;
using Status = RecordingRecoveryManifest::Status;

namespace {

RecordingRecoveryManifest manifest() {
    RecordingRecoveryManifest m;
    m.id = QUuid::fromString(QStringLiteral("0b7e2a34-5f1d-4c8e-9a3b-6d2f1e0c4b5a"));
    m.status = Status::recording;
    m.sourceName = "Region on Display 7";
    // The 750 and 120 milliseconds let the round trip show that the stored dates are truncated to
    // whole seconds.
    m.startedAt = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 750), Qt::UTC);
    m.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(14, 6, 0, 120), Qt::UTC);
    m.mainVideoPath = "/videos/Kestrova 2025-03-01 14-05-09.mp4";
    m.frameCount = 3600;
    return m;
}

std::filesystem::path manifestFile() {
    return RecordingRecoveryStore::shared().recoveryDirectoryURL() / "active-recording.json";
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The parent folder is created first because the store may not have made it yet.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Truncation drops the milliseconds, so 14:05:09.750 becomes 14:05:09, as stored in the file.
QDateTime truncated(const QDateTime& date) {
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

}  // namespace

TEST(RecordingRecoveryStore, WritesTheSortedPrettyFileInTheRecoveryFolder) {
    kestrova::testing::ScopedXdgHome home;
    auto& store = RecordingRecoveryStore::shared();
    // The folder is data/Kestrova/Recording Recovery under the scratch root and does not exist
    // before the first save.
    EXPECT_EQ(store.recoveryDirectoryURL(), home.root() / "data" / "Kestrova" / "Recording Recovery");
    EXPECT_FALSE(std::filesystem::exists(store.recoveryDirectoryURL()));

    auto m = manifest();
    m.cameraVideoPath = "/videos/cam.mp4";
    store.save(m);
    // Keys are sorted, indented two spaces and separated by " : "; slashes are escaped as \/, the
    // UUID is uppercase, dates are whole seconds with Z, and there is no trailing newline.
    EXPECT_EQ(readFile(manifestFile()),
              "{\n"
              "  \"cameraVideoPath\" : \"\\/videos\\/cam.mp4\",\n"
              "  \"frameCount\" : 3600,\n"
              "  \"id\" : \"0B7E2A34-5F1D-4C8E-9A3B-6D2F1E0C4B5A\",\n"
              "  \"mainVideoPath\" : \"\\/videos\\/Kestrova 2025-03-01 14-05-09.mp4\",\n"
              "  \"sourceName\" : \"Region on Display 7\",\n"
              "  \"startedAt\" : \"2025-03-01T14:05:09Z\",\n"
              "  \"status\" : \"recording\",\n"
              "  \"updatedAt\" : \"2025-03-01T14:06:00Z\"\n"
              "}");
}

TEST(RecordingRecoveryStore, SaveThenLoadGivesTheManifestWithWholeSecondDates) {
    kestrova::testing::ScopedXdgHome home;
    auto& store = RecordingRecoveryStore::shared();
    // With no file, loadManifest gives nullopt.
    EXPECT_FALSE(store.loadManifest());

    for (auto m : {manifest(), [] {
                       auto dual = manifest();
                       dual.status = Status::stopping;
                       dual.cameraVideoPath = "/videos/cam.mp4";
                       dual.macScreenVideoPath = "/videos/mac.mp4";
                       return dual;
                   }()}) {
        store.save(m);
        auto expected = m;
        expected.startedAt = truncated(m.startedAt);
        expected.updatedAt = truncated(m.updatedAt);
        // The loaded manifest equals the saved one except for the truncated dates.
        EXPECT_EQ(store.loadManifest(), expected);
    }
    store.save(manifest());
    const auto text = readFile(manifestFile());
    // Optional paths that are unset are left out entirely rather than written as null.
    EXPECT_EQ(text.find("cameraVideoPath"), std::string::npos);
    EXPECT_EQ(text.find("macScreenVideoPath"), std::string::npos);
    EXPECT_EQ(text.find("null"), std::string::npos);
}

TEST(RecordingRecoveryStore, UpdateAppliesTheChangeAndStampsTheCurrentDate) {
    kestrova::testing::ScopedXdgHome home;
    auto& store = RecordingRecoveryStore::shared();
    store.save(manifest());
    const auto before = QDateTime::currentDateTimeUtc().addSecs(-1);
    // update loads the file, applies the closure, then stamps updatedAt with the current time, so
    // the closure's date is replaced.
    store.update([](RecordingRecoveryManifest& m) {
        m.frameCount = 7200;
        m.status = Status::stopping;
        m.updatedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);  // overridden
    });
    const auto loaded = store.loadManifest();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->frameCount, 7200);
    EXPECT_EQ(loaded->status, Status::stopping);
    // before is a second early so that the stamped date, cut to whole seconds, still compares at
    // or after it.
    EXPECT_GE(loaded->updatedAt, before);
    EXPECT_LE(loaded->updatedAt, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(loaded->startedAt, truncated(manifest().startedAt));
}

TEST(RecordingRecoveryStore, UpdateWithoutAFileDoesNothing) {
    kestrova::testing::ScopedXdgHome home;
    auto& store = RecordingRecoveryStore::shared();
    bool called = false;
    store.update([&](RecordingRecoveryManifest&) { called = true; });
    // With no file the closure is never called and no folder is created.
    EXPECT_FALSE(called);
    EXPECT_FALSE(std::filesystem::exists(store.recoveryDirectoryURL()));
}

TEST(RecordingRecoveryStore, AnUndecodableFileIsNotLoadedAndUpdateLeavesIt) {
    kestrova::testing::ScopedXdgHome home;
    auto& store = RecordingRecoveryStore::shared();
    store.save(manifest());
    const std::string good = readFile(manifestFile());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // In order: an unknown status, a wrongly capitalised status, a missing frameCount, a non-ISO
    // date, a quoted number, a date before year 1 in UTC, deep nesting, half a file, and an empty
    // file.
    const std::vector<std::string> damaged = {
        replaced("\"recording\"", "\"paused\""),
        replaced("\"recording\"", "\"Recording\""),
        replaced("  \"frameCount\" : 3600,\n", ""),
        replaced("2025-03-01T14:05:09Z", "2025-03-01 14:05:09"),
        replaced("3600", "\"3600\""),
        replaced("2025-03-01T14:05:09Z", "0001-01-01T00:00:00+14:00"),
        replaced("3600", std::string(100'000, '[')),
        good.substr(0, good.size() / 2),
        "",
    };
    for (const auto& text : damaged) {
        writeFile(manifestFile(), text);
        EXPECT_FALSE(store.loadManifest()) << text;
        // update throws on each damaged file and leaves its bytes exactly as written.
        EXPECT_THROW(store.update([](RecordingRecoveryManifest&) {}), std::exception) << text;
        EXPECT_EQ(readFile(manifestFile()), text);
    }
}

TEST(RecordingRecoveryStore, ReadsDatesWithANumericOffset) {
    kestrova::testing::ScopedXdgHome home;
    auto& store = RecordingRecoveryStore::shared();
    store.save(manifest());
    std::string text = readFile(manifestFile());
    const std::string from = "2025-03-01T14:05:09Z";
    // 15:05:09+01:00 is the same instant as 14:05:09Z.
    text.replace(text.find(from), from.size(), "2025-03-01T15:05:09+01:00");
    writeFile(manifestFile(), text);
    const auto loaded = store.loadManifest();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->startedAt, truncated(manifest().startedAt));
}

TEST(RecordingRecoveryStore, ClearRemovesTheFileAndNeverFails) {
    kestrova::testing::ScopedXdgHome home;
    auto& store = RecordingRecoveryStore::shared();
    // Clearing with no file does not throw, and neither does clearing twice; the folder itself
    // stays.
    store.clear();
    store.save(manifest());
    store.clear();
    store.clear();
    EXPECT_FALSE(std::filesystem::exists(manifestFile()));
    EXPECT_TRUE(std::filesystem::is_directory(store.recoveryDirectoryURL()));
    EXPECT_FALSE(store.loadManifest());
}

// The capture queue refreshes the manifest while the main thread finishes the
// recording. Once clear() has returned, no refresh may bring the file back, or
// the next launch would report a clean recording as interrupted.
TEST(RecordingRecoveryStore, RefreshesRacingAClearNeverRecreateTheFile) {
    kestrova::testing::ScopedXdgHome home;
    auto& store = RecordingRecoveryStore::shared();
    for (int round = 0; round < 20; ++round) {
        store.save(manifest());
        std::thread captureQueue([&] {
            for (int i = 0; i < 200; ++i) store.update([](RecordingRecoveryManifest& m) { ++m.frameCount; });
        });
        // Delays of 0 to 800 microseconds move the clear to different points within the 200
        // updates.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
        store.clear();
        captureQueue.join();
        // Once both threads finish, the file must be absent in every round.
        ASSERT_FALSE(std::filesystem::exists(manifestFile())) << "round " << round;
    }
}

TEST(RecordingRecoveryManifest, RecoverableFilesAreTheExistingMoviesEachOnce) {
    kestrova::testing::ScopedXdgHome home;
    const auto folder = home.root();
    // The movies must exist on disk, because only existing files are listed.
    for (const char* name : {"main.mp4", "cam.mp4", "mac.mp4"}) std::ofstream(folder / name) << "x";
    auto path = [&](const char* name) { return QString::fromStdString((folder / name).string()); };

    auto m = manifest();
    m.mainVideoPath = path("main.mp4");
    EXPECT_EQ(m.primaryVideoURL(), folder / "main.mp4");
    EXPECT_EQ(m.recoverableFileURLs(), (std::vector<std::filesystem::path>{folder / "main.mp4"}));

    m.cameraVideoPath = path("cam.mp4");
    m.macScreenVideoPath = path("mac.mp4");
    // With a mac screen path, primaryVideoURL prefers it, and the list runs mac, main, camera.
    EXPECT_EQ(m.primaryVideoURL(), folder / "mac.mp4");
    EXPECT_EQ(m.recoverableFileURLs(),
              (std::vector<std::filesystem::path>{folder / "mac.mp4", folder / "main.mp4", folder / "cam.mp4"}));

    m.macScreenVideoPath = m.mainVideoPath;
    // A path given twice is listed once.
    EXPECT_EQ(m.recoverableFileURLs(), (std::vector<std::filesystem::path>{folder / "main.mp4", folder / "cam.mp4"}));

    for (const char* name : {"main.mp4", "cam.mp4", "mac.mp4"}) std::filesystem::remove(folder / name);
    // With the files deleted the list is empty, even though the paths are still set.
    EXPECT_TRUE(m.recoverableFileURLs().empty());
}

TEST(RecordingRecoveryManifest, EqualityUsesEveryField) {
    const auto base = manifest();
    EXPECT_EQ(base, manifest());
    auto other = base;
    other.cameraVideoPath = "";
    EXPECT_NE(base, other);  // an empty path is not an absent one
    other = base;
    other.frameCount += 1;
    EXPECT_NE(base, other);
}
