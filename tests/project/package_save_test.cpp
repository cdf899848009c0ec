#include "project/package_save_journal.h"
#include "project/project_package_writer.h"

#include "project/editor_state.h"
#include "project_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// Every entry of a package with its content ("<folder>" for folders).
using Tree = std::map<std::string, std::string>;

Tree treeOf(const fs::path& folder) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        tree[name] = entry.is_directory() ? "<folder>" : readFile(entry.path());
    }
    return tree;
}

std::string describe(const Tree& tree) {
    std::string text;
    for (const auto& [name, content] : tree) text += name + " (" + std::to_string(content.size()) + ") ";
    return text;
}

// A save's snapshot with fixed identity and dates, so that its bytes are the
// same each time it is written.
SaveSnapshot snapshot(const fs::path& sources, const std::string& tag, bool withBackground,
                      const std::map<int, QString>& pictures) {
    writeFile(sources / tag / "rec.mp4", "movie " + tag + std::string(tag.size() * 7, '.'));
    writeFile(sources / tag / "rec_mouse.json", "{\"mouse\":\"" + tag + "\"}");
    SaveSnapshot s;
    s.mainVideoSourceURL = sources / tag / "rec.mp4";
    s.mainVideoFileName = "main.mp4";
    s.mouseDataSourceURL = sources / tag / "rec_mouse.json";
    if (withBackground) s.customBackgroundImageData = QByteArray::fromStdString("background " + tag);
    for (const auto& [index, name] : pictures) {
        s.overlayImageDataByIndex[index] = QByteArray::fromStdString("picture " + name.toStdString() + " " + tag);
        s.overlayImageFilesByIndex[index] = name;
    }
    const QDateTime created = QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate);
    s.project = EditorProject::editStateFromEditor(
        QUuid("{0f8fad5b-d9cb-469f-a165-70867728950e}"), QString::fromStdString(tag), created, created.addDays(1),
        "main.mp4", std::nullopt, std::nullopt,
        withBackground ? std::optional<QString>("assets/custom_background.png") : std::nullopt, std::nullopt,
        EditorState{}, pictures);
    return s;
}

class PackageSave : public ::testing::Test {
protected:
    void SetUp() override {
        writeProjectPackage(std::nullopt, base, before);
        previous = treeOf(base);
        fs::copy(base, reference, fs::copy_options::recursive);
        writeProjectPackage(reference, reference, after, [&] { ++steps; });
        next = treeOf(reference);
        ASSERT_NE(previous, next);
    }

    QTemporaryDir dir;
    fs::path root{dir.path().toStdString()};
    fs::path base = root / "Base.kestrova";
    fs::path reference = root / "Reference.kestrova";
    SaveSnapshot before = snapshot(root / "sources", "first", true, {{0, "assets/overlay_0.png"}, {2, "assets/overlay_2.png"}});
    SaveSnapshot after = snapshot(root / "sources", "second save", false, {{1, "assets/privacy_mask_1.png"}});
    Tree previous;
    Tree next;
    int steps = 0;
};

// A save killed after any of its steps (a crash, a power loss) leaves the
// previous save or the new one whole once the package is repaired, as the
// next open does; the next save then writes the new one.
TEST_F(PackageSave, AKillAtAnyStepLeavesThePreviousOrTheNewSaveWhole) {
    ASSERT_GT(steps, 8);
    int rolledBack = 0;
    int rolledForward = 0;
    for (int stop = 1; stop <= steps; ++stop) {
        const fs::path package = root / ("Killed " + std::to_string(stop) + ".kestrova");
        fs::copy(base, package, fs::copy_options::recursive);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            try {
                writeProjectPackage(package, package, after, [&] {
                    if (++seen == stop) std::raise(SIGKILL);
                });
            } catch (...) {
            }
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << stop;

        repairInterruptedSave(package);
        const Tree repaired = treeOf(package);
        rolledBack += repaired == previous;
        rolledForward += repaired == next;
        EXPECT_TRUE(repaired == previous || repaired == next) << "step " << stop << ": " << describe(repaired);

        writeProjectPackage(package, package, after);
        EXPECT_EQ(treeOf(package), next) << "step " << stop;
    }
    // Both outcomes happen: the kill points span the commit.
    EXPECT_GT(rolledBack, 0);
    EXPECT_GT(rolledForward, 0);
}

// A repair while a save of the package runs (an open from the library, say)
// leaves the save's staged files alone.
TEST_F(PackageSave, ARepairDuringASaveLeavesItAlone) {
    for (int at = 1; at <= steps; ++at) {
        const fs::path package = root / ("Busy " + std::to_string(at) + ".kestrova");
        fs::copy(base, package, fs::copy_options::recursive);
        int seen = 0;
        writeProjectPackage(package, package, after, [&] {
            if (++seen == at) repairInterruptedSave(package);
        });
        EXPECT_EQ(treeOf(package), next) << "step " << at;
    }
}

// A save that fails part-way removes what it staged and leaves the previous
// save whole: early (its movie is gone and the package has none) or late
// (after the media were staged, at a picture name outside the assets).
TEST_F(PackageSave, AFailedSaveRemovesWhatItStaged) {
    SaveSnapshot noMovie = after;
    noMovie.mainVideoFileName = "main.mov";
    noMovie.mainVideoSourceURL = root / "gone.mov";
    SaveSnapshot badPicture = after;
    badPicture.overlayImageFilesByIndex[1] = "assets/../escape.png";
    const std::pair<const SaveSnapshot*, std::string> failures[] = {{&noMovie, "gone.mov” is missing."},
                                                                    {&badPicture, "assets"}};
    for (const auto& [broken, message] : failures) {
        try {
            writeProjectPackage(base, base, *broken);
            ADD_FAILURE() << "the save succeeded";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
        EXPECT_EQ(treeOf(base), previous) << describe(treeOf(base));
    }
}

}  // namespace
}  // namespace kestrova
