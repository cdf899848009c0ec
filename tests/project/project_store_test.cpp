/*
 * Tests the project store, which saves an editor state as a package folder under the projects
 * folder taken from the preferences. The tests cover reopening, renaming, failing saves,
 * concurrent saves, listing and deleting packages. Each test gets a private home, a projects
 * folder named Projects in a temporary folder, and a small main video. The store reads list rows
 * through a NotingSummaryReader, which records every document read and can stall one package's
 * read. This lets a test prove that saves and listings do not wait on that package. Saves and
 * listings return futures, which the fixture polls with a time limit instead of blocking.
 */
#include "project/project_store.h"

#include "project/editor_project.h"
#include "project/editor_state.h"
#include "project_fixtures.h"
#include "records/app_preferences.h"
#include "support/file_system_refusals.h"
#include "support/test_environment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// Lists every path inside a package relative to it, folders included, so a test can compare a
// package's whole content before and after an operation.
std::set<std::string> packageEntries(const fs::path& folder) {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.insert(entry.path().lexically_relative(folder).string());
    }
    return entries;
}

// Reads rows with the application's reader and notes every package read. The
// reads of one package can be held back until released.
class NotingSummaryReader {
public:
    // Records the folder first. If that folder is the held one, the read marks holding, wakes
    // waitUntilHolding and sleeps until release clears the hold. The real read runs after the lock
    // is dropped, so other packages' reads are not serialized behind it.
    ProjectSummaryReader reader() {
        return [this](const fs::path& folder) {
            std::unique_lock lock(mutex_);
            reads_.push_back(folder);
            if (held_ == folder) {
                holding_ = true;
                changed_.notify_all();
                changed_.wait(lock, [&] { return held_ != folder; });
                holding_ = false;
            }
            lock.unlock();
            return readProjectSummary(folder);
        };
    }

    // Takes effect only for reads that start afterwards; a read already past the check is not
    // stopped.
    void hold(const fs::path& folder) {
        std::lock_guard lock(mutex_);
        held_ = folder;
    }
    // Waits until a read of the held package has begun; false after 20 s.
    bool waitUntilHolding() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return holding_; });
    }
    // Clears the hold and wakes every sleeping read.
    void release() {
        std::lock_guard lock(mutex_);
        held_.reset();
        changed_.notify_all();
    }

    // Returns the reads so far and empties the record, so a test can inspect the reads of a single
    // step.
    std::vector<fs::path> takeReads() {
        std::lock_guard lock(mutex_);
        return std::exchange(reads_, {});
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // The package whose reads stall; empty when no read should stall.
    std::optional<fs::path> held_;
    bool holding_ = false;
    std::vector<fs::path> reads_;
};

class ProjectStoreTest : public ::testing::Test {
protected:
    // Releases any hold, so a test that fails while holding never leaves a worker thread asleep.
    void TearDown() override { reads.release(); }

    // The projects folder is only named here, not created, so the first save has to make it.
    void SetUp() override {
        testing::usePrivateHome();
        root = fs::path(dir.path().toStdString()) / "Projects";
        AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString(root.string()));
        recordings = fs::path(dir.path().toStdString()) / "Recordings";
        video = recordings / "Demo 2025-03-01 10-00-00.mp4";
        writeFile(video, "recorded video");
    }

    // Returns a failed result carrying an error if the save never finishes, rather than blocking
    // in result().
    ProjectSaveResult save(const std::optional<fs::path>& existing, const QString& name, const fs::path& mainVideo,
                           const EditorState& editor) {
        QFuture<ProjectSaveResult> future = store.saveProject(existing, name, mainVideo, editor);
        // A save that does not finish fails the test now; result() would block until ctest gives up.
        if (!kestrova::testing::waitUntil([&] { return future.isFinished(); }, std::chrono::seconds(20))) {
            ADD_FAILURE() << "the save did not finish";
            return ProjectSaveResult{std::nullopt, QStringLiteral("the save did not finish"), std::nullopt};
        }
        return future.result();
    }

    void wait(QFuture<void> future) {
        EXPECT_TRUE(kestrova::testing::waitUntil([&] { return future.isFinished(); }, std::chrono::seconds(20)));
    }
    void refresh() { wait(store.refreshProjects()); }

    std::vector<QString> listedNames() const {
        std::vector<QString> names;
        for (const ProjectSummary& project : store.projects()) names.push_back(project.name);
        return names;
    }

    // Fails the test with the save's own error when the save failed, and returns an empty path so
    // the test can go on.
    fs::path savedFolder(const ProjectSaveResult& result) {
        EXPECT_TRUE(result.summary) << result.error.toStdString();
        return result.summary ? result.summary->folderURL : fs::path();
    }

    QTemporaryDir dir;
    fs::path root;
    fs::path recordings;
    fs::path video;
    NotingSummaryReader reads;
    // The store must come after reads among the members. Members are built in order, and the
    // reader the store takes captures the address of reads; they are destroyed in reverse, so the
    // store goes first.
    ProjectStore store{reads.reader()};
};

TEST_F(ProjectStoreTest, SavesEveryPartAndReopensEqual) {
    writeFile(recordings / "Demo 2025-03-01 10-00-00_mouse.json", "{\"mouse\":1}");
    writeFile(recordings / "Demo 2025-03-01 10-00-00_keyboard.json", "{\"keys\":1}");
    writeFile(recordings / "Demo 2025-03-01 10-00-00_camera.mp4", "camera video");
    writeFile(recordings / "rain", "rain sound");
    EditorState editor = testing::fullEditorState(recordings / "rain");
    editor.cameraVideoURL = recordings / "Demo 2025-03-01 10-00-00_camera.mp4";

    // The name is trimmed to "Demo" for both the folder and the summary.
    const ProjectSaveResult result = save(std::nullopt, "  Demo  ", video, editor);
    const fs::path folder = savedFolder(result);
    EXPECT_EQ(folder, root / "Demo.kestrova");
    EXPECT_EQ(result.summary->name, "Demo");
    EXPECT_EQ(result.summary->mainVideoURL, folder / "main.mp4");
    // The video and its mouse, keyboard and camera files are stored under main_ names, and the
    // pictures go under assets named after their annotation index. The sound file "rain" has no
    // extension and becomes custom_sound.m4a, whereas song.wav in the next test keeps .wav.
    EXPECT_EQ(packageEntries(folder),
              (std::set<std::string>{"project.json", "main.mp4", "main_mouse.json", "main_keyboard.json",
                                     "main_camera.mp4", "assets", "assets/custom_background.png",
                                     "assets/custom_sound.m4a", "assets/overlay_2.png", "assets/privacy_mask_4.png"}));
    EXPECT_EQ(readFile(folder / "main_camera.mp4"), "camera video");
    EXPECT_EQ(readFile(folder / "assets/custom_sound.m4a"), "rain sound");
    ASSERT_EQ(store.projects().size(), 1u);
    // The save puts its summary into the list without a refresh.
    EXPECT_EQ(store.projects()[0], *result.summary);

    // Reopen the package into a fresh editor and build the document again.
    const EditorProject saved = EditorProject::read(folder);
    EXPECT_EQ(saved.cameraVideoFile, QStringLiteral("main_camera.mp4"));
    EXPECT_EQ(saved.iosDeviceVideoFile, std::nullopt);
    EditorState reopened;
    saved.applyEditState(reopened, folder);
    EXPECT_EQ(reopened.customImage->size(), QSize(32, 18));
    EXPECT_EQ(reopened.annotations[2].image->size(), QSize(12, 8));
    EXPECT_EQ(reopened.annotations[4].image->size(), QSize(6, 6));
    EXPECT_EQ(reopened.customBackgroundSoundURL, folder / "assets/custom_sound.m4a");
    const std::map<int, QString> images{{2, "assets/overlay_2.png"}, {4, "assets/privacy_mask_4.png"}};
    // Rebuilding the document from the reopened editor, with the same identity, dates and file
    // names, must give back the saved document, so nothing is lost in a save and reopen. images
    // maps each annotation index to its asset file.
    EXPECT_EQ(EditorProject::editStateFromEditor(saved.id, saved.name, saved.createdAt, saved.updatedAt,
                                                 saved.mainVideoFile, saved.cameraVideoFile, std::nullopt,
                                                 saved.customBackgroundImageFile, saved.customSoundFile, reopened,
                                                 images),
              saved);
}

TEST_F(ProjectStoreTest, SavingAgainKeepsTheIdentityAndANewNameMovesThePackage) {
    writeFile(recordings / "song.wav", "song");
    EditorState editor = testing::fullEditorState(recordings / "song.wav");
    const fs::path first = savedFolder(save(std::nullopt, "Demo", video, editor));
    const EditorProject firstDocument = EditorProject::read(first);

    // The editor now works on the package: its sources lie inside it.
    editor.customBackgroundSoundURL = first / "assets/custom_sound.wav";
    editor.customBackgroundSoundFile = QStringLiteral("assets/custom_sound.wav");
    const fs::path second = savedFolder(save(first, "Demo", first / "main.mp4", editor));
    // The same name keeps the same folder, the id and the creation date.
    EXPECT_EQ(second, first);
    const EditorProject secondDocument = EditorProject::read(second);
    EXPECT_EQ(secondDocument.id, firstDocument.id);
    EXPECT_EQ(secondDocument.createdAt, firstDocument.createdAt);
    EXPECT_EQ(readFile(first / "assets/custom_sound.wav"), "song");

    // The original recording is gone; everything must come from the package,
    // which the save moves before it writes.
    fs::remove_all(recordings);
    // Every source now lies in the old package, which no longer matches the new name. Paths given
    // inside the old folder must still find their files after the package moves to Renamed, and
    // the old folder must be gone.
    const fs::path renamed = savedFolder(save(first, "Renamed", first / "main.mp4", editor));
    EXPECT_EQ(renamed, root / "Renamed.kestrova");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(readFile(renamed / "main.mp4"), "recorded video");
    EXPECT_EQ(readFile(renamed / "assets/custom_sound.wav"), "song");
    EXPECT_EQ(EditorProject::read(renamed).id, firstDocument.id);
}

TEST_F(ProjectStoreTest, AFileIsReplacedOnlyByASourceThatCanBeRead) {
    const EditorState editor = testing::fullEditorState();
    const fs::path folder = savedFolder(save(std::nullopt, "Demo", video, editor));

    // Neither a missing file nor a folder may replace main.mp4. The save still succeeds and keeps
    // the copy already in the package.
    for (const fs::path& unreadable : {recordings / "missing.mp4", recordings}) {
        savedFolder(save(folder, "Demo", unreadable, editor));
        EXPECT_EQ(readFile(folder / "main.mp4"), "recorded video") << unreadable;
    }
    writeFile(video, "a longer recorded video");
    // A readable source does replace it, here with longer content.
    savedFolder(save(folder, "Demo", video, editor));
    EXPECT_EQ(readFile(folder / "main.mp4"), "a longer recorded video");

    // Without any copy to keep, a missing main video fails the save.
    const ProjectSaveResult failed = save(std::nullopt, "Other", recordings / "missing.mp4", editor);
    EXPECT_FALSE(failed.summary);
    EXPECT_FALSE(failed.error.isEmpty());
}

TEST_F(ProjectStoreTest, AFailedSaveLeavesThePreviousSaveWhole) {
    const fs::path folder = savedFolder(save(std::nullopt, "Demo", video, testing::fullEditorState()));
    const std::string document = readFile(folder / "project.json");
    const auto before = packageEntries(folder);

    // This state holds a NaN zoom level and a wallpaper name the fixture never uses, and the video
    // changed too. If anything were written before the failure, the document, the entries or
    // main.mp4 would differ from before.
    EditorState broken = testing::fullEditorState();
    broken.selectedWallpaper = "Dunes";
    broken.annotations.clear();
    broken.segments[0].zoomLevel = std::nan("");
    writeFile(video, "a different, longer recording");
    const ProjectSaveResult result = save(folder, "Demo", video, broken);
    EXPECT_FALSE(result.summary);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(readFile(folder / "project.json"), document);
    EXPECT_EQ(packageEntries(folder), before);
    EXPECT_EQ(readFile(folder / "main.mp4"), "recorded video");
}

// A movie gone from the package, or a projects folder that is a file: the
// save fails with a sentence naming the file, never a raw file system error,
// and the saved document stays as it was.
TEST_F(ProjectStoreTest, AFailedSaveSaysWhyInPlainWords) {
    const fs::path folder = savedFolder(save(std::nullopt, "Demo", video, testing::fullEditorState()));
    const std::string document = readFile(folder / "project.json");
    // The movie is removed only from the package, and the save is given that same path.
    fs::remove(folder / "main.mp4");
    const ProjectSaveResult missing = save(folder, "Demo", folder / "main.mp4", testing::fullEditorState());
    EXPECT_FALSE(missing.summary);
    // The error quotes the full path of the missing file in curly quotes.
    EXPECT_EQ(missing.error, QStringLiteral("“%1” is missing.").arg(QString::fromStdString((folder / "main.mp4").string())));
    EXPECT_EQ(readFile(folder / "project.json"), document);

    fs::remove_all(root);
    // A file now stands where the projects folder should be, so no package can be made. The
    // message must name that path and must not carry the wording of a std::filesystem exception.
    writeFile(root, "a file where the projects folder should be");
    const ProjectSaveResult blocked = save(std::nullopt, "Other", video, testing::fullEditorState());
    EXPECT_FALSE(blocked.summary);
    EXPECT_FALSE(blocked.error.contains(QStringLiteral("filesystem error"))) << blocked.error.toStdString();
    EXPECT_TRUE(blocked.error.contains(QString::fromStdString(root.string()))) << blocked.error.toStdString();
}

TEST_F(ProjectStoreTest, SavesOfOnePackageRunOneAtATime) {
    const EditorState editor = testing::fullEditorState();
    const fs::path folder = savedFolder(save(std::nullopt, "Demo", video, editor));
    std::vector<QFuture<ProjectSaveResult>> saves;
    // Six saves of one package start at once without waiting for each other. Afterwards both
    // assets must exist and the document must still parse, which an interleaving of two saves'
    // clearing and writing could break.
    for (int i = 0; i < 6; ++i) saves.push_back(store.saveProject(folder, "Demo", video, editor));
    ASSERT_TRUE(kestrova::testing::waitUntil(
        [&] { return std::all_of(saves.begin(), saves.end(), [](auto& f) { return f.isFinished(); }); },
        std::chrono::seconds(30)));
    for (auto& save : saves) EXPECT_TRUE(save.result().summary) << save.result().error.toStdString();
    EXPECT_EQ(packageEntries(folder).count("assets/overlay_2.png"), 1u);
    EXPECT_EQ(packageEntries(folder).count("assets/custom_background.png"), 1u);
    EXPECT_NO_THROW(EditorProject::read(folder));
}

TEST_F(ProjectStoreTest, ACraftedPackageCannotMakeASaveCopyFilesFromOutsideIt) {
    writeFile(recordings / "secret.png", "secret");
    const fs::path folder = savedFolder(save(std::nullopt, "Demo", video, testing::fullEditorState()));
    platform::Json json = platform::parseJson(readFile(folder / "project.json"));
    // The document now points the sound at a relative path leading out of the package and the
    // overlay at an absolute path outside it. The package's own overlay copy is removed, so only
    // the outside file could supply the overlay.
    json["customSoundFile"] = "../../Recordings/secret.png";
    json["editState"]["annotations"][2]["overlayImageFile"] = (recordings / "secret.png").string();
    writeFile(folder / "project.json", json.dump());
    fs::remove(folder / "assets/overlay_2.png");

    EditorState reopened;
    // Reading the edited package drops both references instead of following them.
    EditorProject::read(folder).applyEditState(reopened, folder);
    EXPECT_FALSE(reopened.customBackgroundSoundURL);
    EXPECT_FALSE(reopened.annotations[2].imagePath);
    savedFolder(save(folder, "Demo", folder / "main.mp4", reopened));
    // After a save, no file in the package may hold the outside file's content.
    for (const std::string& entry : packageEntries(folder)) {
        EXPECT_NE(readFile(folder / entry), "secret") << entry;
    }
}

// A picture the editor does not hold is read again only from a file inside
// the package being saved (the reader's other limits are tested with it).
TEST_F(ProjectStoreTest, ASaveReadsPicturesOnlyFromInsideThePackage) {
    const fs::path folder = savedFolder(save(std::nullopt, "Demo", video, testing::fullEditorState()));
    const fs::path outside = recordings / "secret.png";
    // A real, readable picture, so its refusal can only come from where it lies.
    ASSERT_TRUE(testing::testPicture(5, 5, Qt::red).save(QString::fromStdString(outside.string())));

    EditorState reopened;
    EditorProject::read(folder).applyEditState(reopened, folder);
    ASSERT_EQ(reopened.annotations[4].imagePath, folder / "assets/privacy_mask_4.png");
    // With its in-memory picture dropped, the mask must be read back from its package file; the
    // 6x6 size check below shows it was.
    reopened.annotations[4].image.reset();  // held on disk only: read from the package
    // First an absolute path outside the package, then a link inside assets that leads outside.
    // Both must be refused, so no overlay asset is written.
    for (const fs::path& refused : {outside, folder / "assets/link.png"}) {
        // A save clears the assets it did not write: made again each time.
        fs::remove(folder / "assets/link.png");
        fs::create_symlink(outside, folder / "assets/link.png");
        reopened.annotations[2].image.reset();
        reopened.annotations[2].imagePath = refused;
        const fs::path saved = savedFolder(save(folder, "Demo", folder / "main.mp4", reopened));
        const auto entries = packageEntries(saved);
        EXPECT_FALSE(entries.count("assets/overlay_2.png")) << refused;
        ASSERT_TRUE(entries.count("assets/privacy_mask_4.png")) << refused;
        EXPECT_EQ(QImage(QString::fromStdString((saved / "assets/privacy_mask_4.png").string())).size(), QSize(6, 6));
    }

    // Without a package nothing is read from disk at all.
    EditorState fresh = testing::fullEditorState();
    fresh.annotations[2].image.reset();
    // A new package has no folder of its own, so this readable path is still not read.
    fresh.annotations[2].imagePath = outside;
    EXPECT_FALSE(packageEntries(savedFolder(save(std::nullopt, "Fresh", video, fresh))).count("assets/overlay_2.png"));
}

TEST_F(ProjectStoreTest, ListsReadablePackagesNewestFirst) {
    // Writes a document by hand so each package's updatedAt and main video file can be chosen; the
    // folder name also serves as the project name.
    const auto package = [&](const std::string& folder, const char* updatedAt, const char* video) {
        EditorProject project = EditorProject::editStateFromEditor(
            QUuid::createUuid(), QString::fromStdString(folder), QDateTime::fromString("2025-01-01T00:00:00Z", Qt::ISODate),
            QDateTime::fromString(updatedAt, Qt::ISODate), video, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, EditorState{}, {});
        writeFile(root / folder / "project.json", project.encode());
    };
    package("First.kestrova", "2025-03-01T10:00:00Z", "main.mp4");
    package("Old", "2025-03-02T10:00:00Z", "main.mov");
    package(".hidden.kestrova", "2025-03-03T10:00:00Z", "main.mp4");
    // Also left out: a document that does not decode, a folder with no document, and a plain file
    // with the package ending.
    writeFile(root / "Broken.kestrova" / "project.json", "{\"id\": 1}");
    writeFile(root / "Empty.kestrova" / "notes.txt", "");
    writeFile(root / "x.kestrova", "a file");

    refresh();
    const auto& projects = store.projects();
    ASSERT_EQ(projects.size(), 2u);
    // Old has the later updatedAt, so it comes first, and its main video URL joins the folder with
    // the file named in its document.
    EXPECT_EQ(projects[0].name, "Old");
    EXPECT_EQ(projects[0].mainVideoURL, root / "Old" / "main.mov");
    EXPECT_EQ(projects[1].name, "First.kestrova");
}

// Packages whose document is a pipe, leads to an endless device, is a folder
// or is far too large are left out at once: the listing, and the save queued
// behind it (which lists again), finish.
TEST_F(ProjectStoreTest, PackagesWhoseDocumentIsNoSmallRegularFileAreLeftOutAtOnce) {
    fs::create_directories(root / "Pipe.kestrova");
    // Opening a fifo for reading blocks until a writer appears, and /dev/zero never ends, so
    // reading either would stall the listing.
    ASSERT_EQ(mkfifo((root / "Pipe.kestrova" / "project.json").c_str(), 0600), 0);
    fs::create_directories(root / "Zero.kestrova");
    fs::create_symlink("/dev/zero", root / "Zero.kestrova" / "project.json");
    fs::create_directories(root / "Folder.kestrova" / "project.json");
    writeFile(root / "Huge.kestrova" / "project.json", "{");
    fs::resize_file(root / "Huge.kestrova" / "project.json", EditorProject::kDocumentByteLimit + 1);

    QFuture<void> listing = store.refreshProjects();
    // Checking isFinished right after the save relies on the save running behind the listing
    // started just before.
    const fs::path saved = savedFolder(save(std::nullopt, "Demo", video, testing::fullEditorState()));
    EXPECT_TRUE(listing.isFinished());
    ASSERT_EQ(store.projects().size(), 1u);
    EXPECT_EQ(store.projects()[0].folderURL, saved);
}

TEST_F(ProjectStoreTest, RefreshPublishesAnEmptyListWhenTheRootIsAFile) {
    writeFile(root.parent_path() / "NotAFolder", "file");
    AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString((root.parent_path() / "NotAFolder").string()));
    int changes = 0;
    QObject::connect(&store, &ProjectStore::projectsChanged, [&] { ++changes; });
    refresh();
    EXPECT_TRUE(store.projects().empty());
    // projectsChanged fires once even though nothing could be listed.
    EXPECT_EQ(changes, 1);
}

// Entries whose status cannot be read are left out, and only they: the
// listing, and the list after a save, hold every other project.
TEST_F(ProjectStoreTest, EntriesThatCannotBeExaminedAreLeftOutAndTheOthersListed) {
    savedFolder(save(std::nullopt, "First", video, EditorState{}));
    // A link to itself loops and a dangling link leads nowhere, so examining either fails.
    fs::create_symlink("Loop.kestrova", root / "Loop.kestrova");
    fs::create_symlink("Gone.kestrova/inside", root / "Dangling.kestrova");
    // A link into a folder the user may not search (root may: the folder
    // then holds no package).
    const fs::path locked = recordings / "Locked";
    fs::create_directories(locked / "Inner.kestrova");
    fs::create_symlink(locked / "Inner.kestrova", root / "Inner.kestrova");
    // With no permissions on Locked, a normal user cannot examine the link's target.
    fs::permissions(locked, fs::perms::none);

    refresh();
    EXPECT_EQ(listedNames(), std::vector<QString>{"First"});
    savedFolder(save(std::nullopt, "Second", video, EditorState{}));
    // A save inserts its package at the head of the list without a refresh.
    EXPECT_EQ(listedNames(), (std::vector<QString>{"Second", "First"}));
    refresh();
    // Saved within one second: either may come first.
    std::vector<QString> names = listedNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<QString>{"First", "Second"}));
    // Restores permissions so the temporary folder can be removed.
    fs::permissions(locked, fs::perms::owner_all);
}

// A valid document of at least `bytes` bytes for the project `name`: its
// markers make it large.
void writeLargeProject(const fs::path& folder, const QString& name, size_t bytes) {
    EditorState editor;
    editor.markers = {TimelineMarker{QUuid::createUuid(), 5, "Chapter"}};
    const QDateTime date = QDateTime::fromString("2025-01-01T00:00:00Z", Qt::ISODate);
    std::string text = EditorProject::editStateFromEditor(QUuid::createUuid(), name, date, date, "main.mp4",
                                                          std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                          editor, {})
                           .encode();
    // The search text must match the encoder's spacing. The marker object runs from the first
    // brace after the key to the next closing brace, which holds because a marker contains no
    // nested object.
    const std::string opening = "\"markers\" : [";
    const size_t first = text.find('{', text.find(opening));
    const size_t last = text.find('}', first);
    const std::string marker = text.substr(first, last + 1 - first);
    std::string markers = marker;
    markers.reserve(bytes + marker.size());
    while (markers.size() < bytes) markers += "," + marker;
    text.replace(first, last + 1 - first, markers);
    writeFile(folder / "project.json", text);
}

// A listing reads what a row shows of a document, streamed, and reads it
// again only once it changed; a save waits for no listing and reads no
// other project's document.
TEST_F(ProjectStoreTest, ASaveNeverWaitsForAnotherProjectsDocument) {
    const fs::path big = root / "Big.kestrova";
    // 60u << 20 bytes is 60 MiB.
    writeLargeProject(big, "Big", 60u << 20);

    // A listing held inside the large document: a save finishes all the
    // same and shows in the list at once.
    reads.hold(big);
    QFuture<void> listing = store.refreshProjects();
    ASSERT_TRUE(reads.waitUntilHolding());
    // The save completes while the listing is stuck in Big. The list then shows only the new
    // package, since Big has not been listed yet.
    const fs::path demo = savedFolder(save(std::nullopt, "Demo", video, EditorState{}));
    EXPECT_FALSE(listing.isFinished());
    EXPECT_EQ(listedNames(), std::vector<QString>{"Demo"});
    reads.release();
    wait(listing);
    refresh();
    // Demo was saved later than Big's document claims to be updated, so Demo comes first.
    EXPECT_EQ(listedNames(), (std::vector<QString>{"Demo", "Big"}));

    // Saving again, under a new name too, and listing again read the saved
    // package's document only.
    reads.takeReads();
    savedFolder(save(demo, "Demo", video, EditorState{}));
    const fs::path renamed = savedFolder(save(demo, "Renamed", video, EditorState{}));
    refresh();
    EXPECT_EQ(listedNames(), (std::vector<QString>{"Renamed", "Big"}));
    const std::vector<fs::path> read = reads.takeReads();
    // Big is unchanged, so neither saving, renaming nor listing read it again; the renamed package
    // must be read at least once.
    EXPECT_EQ(std::count(read.begin(), read.end(), big), 0);
    EXPECT_GE(std::count(read.begin(), read.end(), renamed), 1);

    // A changed document is read again.
    fs::last_write_time(big / "project.json", fs::file_time_type::clock::now());
    refresh();
    EXPECT_EQ(reads.takeReads(), std::vector<fs::path>{big});
}

TEST_F(ProjectStoreTest, DeletingRemovesThePackageOrChangesNothing) {
    const fs::path folder = savedFolder(save(std::nullopt, "Demo", video, EditorState{}));
    // Deleting empties the projects folder and the list.
    wait(store.deleteProject(folder));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_TRUE(store.projects().empty());

    const fs::path kept = savedFolder(save(std::nullopt, "Kept", video, EditorState{}));
    // A package that is gone makes deleteProject throw at once instead of returning a future. The
    // sentence names the project, and the other package stays listed.
    try {
        store.deleteProject(folder);
        ADD_FAILURE() << "a missing package was deleted";
    } catch (const ProjectDeletionError& error) {
        EXPECT_STREQ(error.what(), "“Demo” could not be deleted because its folder no longer exists.");
    }
    ASSERT_EQ(store.projects().size(), 1u);
    EXPECT_EQ(store.projects()[0].folderURL, kept);
}

// The file system refuses to let the package go (a locked package, a
// read-only disk): the deletion says so in a sentence naming the project, and
// the package stays whole and listed.
TEST_F(ProjectStoreTest, ADeletionTheFileSystemRefusesLeavesThePackageWholeAndSaysWhy) {
    const fs::path diskRoot = root.parent_path() / "Disk";
    // A small separate file system mounted under Disk, which the test can switch to read-only.
    testing::MountedFolder disk(diskRoot, "16m");
    // Declared outside the cases so the flag stays on during the deletion and is lifted by reset
    // afterwards.
    std::unique_ptr<testing::ImmutableEntry> locked;
    struct Refusal {
        const char* what;
        fs::path root;
        // Makes the file system refuse; the sentence to expect, none when
        // this machine cannot refuse so.
        std::function<std::optional<std::string>(const fs::path& package)> refuse;
    };
    const Refusal refusals[] = {
        {"a locked package", root,
         [&](const fs::path& package) -> std::optional<std::string> {
             locked = std::make_unique<testing::ImmutableEntry>(package);
             // Without the flag there is nothing to refuse, and the case is not counted.
             if (!locked->applied()) return std::nullopt;
             return "“Demo” could not be deleted because it is locked against changes.";
         }},
        {"a read-only disk", diskRoot,
         [&](const fs::path& package) -> std::optional<std::string> {
             if (disk.setReadOnly(true)) return "“Demo” could not be deleted because the disk it is on is read-only.";
             // If remounting fails, a non-root user falls back to a parent folder without write
             // permission. Root bypasses permissions, so for root that case is not counted.
             if (geteuid() == 0) return std::nullopt;
             fs::permissions(package.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
             return "“Demo” could not be deleted because Kestrova may not change the folder it is in.";
         }},
    };
    int refused = 0;
    for (const Refusal& refusal : refusals) {
        // Each case saves into its own root, so the read-only disk holds only its own package.
        AppPreferences::shared().setDefaultProjectSaveLocation(QString::fromStdString(refusal.root.string()));
        const fs::path folder = savedFolder(save(std::nullopt, "Demo", video, testing::fullEditorState()));
        const auto entries = packageEntries(folder);
        const std::optional<std::string> sentence = refusal.refuse(folder);
        if (sentence) {
            ++refused;
            try {
                store.deleteProject(folder);
                ADD_FAILURE() << refusal.what << ": the deletion was not refused";
            } catch (const ProjectDeletionError& error) {
                EXPECT_EQ(error.what(), *sentence) << refusal.what;
            }
        }
        // Undoes every refusal, whichever one was applied, so the next case starts writable.
        locked.reset();
        disk.setReadOnly(false);
        fs::permissions(refusal.root, fs::perms::owner_all, fs::perm_options::add);
        // The refused deletion must leave every entry in place, and the package must list again.
        EXPECT_EQ(packageEntries(folder), entries) << refusal.what;
        refresh();
        EXPECT_EQ(listedNames(), std::vector<QString>{"Demo"}) << refusal.what;
    }
    // Skipped when any refusal could not be made, though the cases that ran were still checked.
    if (refused < 2) GTEST_SKIP() << "this machine cannot make the file system refuse every deletion tried";
}

// One file that cannot go: the package has left the list and freed its name
// all the same, and what remains goes at a later listing once it can.
TEST_F(ProjectStoreTest, WhatADeletionCannotRemoveLeavesTheListAndGoesLater) {
    const fs::path folder = savedFolder(save(std::nullopt, "Demo", video, testing::fullEditorState()));
    // One asset is made immutable; where that flag is unavailable, a normal user instead loses
    // write access to assets, so its entries cannot be removed.
    testing::ImmutableEntry stuck(folder / "assets" / "custom_background.png");
    if (!stuck.applied()) {
        if (geteuid() == 0) GTEST_SKIP() << "this file system has no immutable flag";
        fs::permissions(folder / "assets", fs::perms::owner_read | fs::perms::owner_exec);
    }
    const auto leftovers = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(root)) found.push_back(entry.path());
        return found;
    };

    // The deletion finishes and the package leaves the list even though one asset could not go.
    wait(store.deleteProject(folder));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(store.projects().empty());
    const std::vector<fs::path> left = leftovers();
    ASSERT_EQ(left.size(), 1u);
    // What remains sits in a dot-named folder, which listings leave out.
    EXPECT_TRUE(left[0].filename().string().starts_with('.')) << left[0];
    EXPECT_TRUE(fs::exists(left[0] / "assets" / "custom_background.png"));
    // A new save named Demo gets the freed original folder name.
    EXPECT_EQ(savedFolder(save(std::nullopt, "Demo", video, EditorState{})), folder);

    stuck.lift();
    fs::permissions(left[0] / "assets", fs::perms::owner_all, fs::perm_options::add);
    refresh();
    // A later listing clears the leftover once it can be removed, possibly after refresh returns,
    // hence the wait.
    EXPECT_TRUE(testing::waitUntil([&] { return leftovers() == std::vector<fs::path>{folder}; }));
    EXPECT_EQ(listedNames(), std::vector<QString>{"Demo"});
}

TEST(ProjectFolderNaming, SanitisesNamesAndFindsAFreeFolder) {
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    struct Case {
        QString name;
        std::string folder;
    };
    // Leading dots are stripped so no package is hidden. For example, ".config" becomes "config"
    // and ".." leaves nothing, falling back to Recording. "../../etc" first becomes "..-..-etc"
    // and then, with its leading dots gone, "-..-etc".
    for (const Case& c : {Case{"  My  Demo  ", "My Demo.kestrova"}, Case{"a/b:c", "a-b-c.kestrova"},
                          Case{"a//b", "a--b.kestrova"}, Case{"line1\nline2", "line1-line2.kestrova"},
                          Case{"", "Recording.kestrova"}, Case{"   ", "Recording.kestrova"},
                          Case{"x   y", "x y.kestrova"}, Case{".config", "config.kestrova"},
                          Case{"..", "Recording.kestrova"}, Case{"../../etc", "-..-etc.kestrova"}}) {
        const fs::path folder = ProjectStore::uniqueProjectFolderURL(root, c.name, std::nullopt);
        EXPECT_EQ(folder, root / c.folder) << c.name.toStdString();
        EXPECT_FALSE(folder.filename().string().starts_with('.'));
    }

    fs::create_directories(root / "Demo.kestrova");
    writeFile(root / "Demo-2.kestrova", "taken by a file");
    // Demo.kestrova is taken by a folder and Demo-2 by a file; any existing entry counts as taken,
    // so numbering goes on to Demo-3.
    EXPECT_EQ(ProjectStore::uniqueProjectFolderURL(root, "Demo", std::nullopt), root / "Demo-3.kestrova");
    // The package being saved may keep its own folder although it exists.
    EXPECT_EQ(ProjectStore::uniqueProjectFolderURL(root, "Demo", root / "Demo-2.kestrova"), root / "Demo-2.kestrova");
    // A different current folder does not free the name.
    EXPECT_EQ(ProjectStore::uniqueProjectFolderURL(root, "Demo", root / "Other.kestrova"), root / "Demo-3.kestrova");
    // A current folder outside the root whose name matches is returned as it is.
    EXPECT_EQ(ProjectStore::uniqueProjectFolderURL(root, "Demo", fs::path("/elsewhere/Demo.kestrova")),
              fs::path("/elsewhere/Demo.kestrova"));
}

}  // namespace
}  // namespace kestrova
