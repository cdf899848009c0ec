/*
 * Tests the bounded file reader. readRegularFile reads a whole regular file up to an inclusive
 * byte limit and throws FileReadException with a FileReadError code otherwise. Given a {file,
 * folder} pair, links must stay inside that folder, which regularFileProblem reports without
 * reading. copyRegularFile copies through the same confined opening. Every refusal must come back
 * within 2 s, so fifos, endless devices and huge files may not be waited on or read through.
 */
#include "platform/core/bounded_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>

using namespace kestrova::platform;
namespace fs = std::filesystem;

namespace {

// Turns success into nullopt and a FileReadException into its code, so table rows can compare
// codes directly.
std::optional<FileReadError> readError(const fs::path& file, std::uintmax_t limit) {
    try {
        readRegularFile(file, limit);
        return std::nullopt;
    } catch (const FileReadException& error) {
        return error.error();
    }
}

}  // namespace

TEST(BoundedFile, ReadsARegularFileWholeUpToItsLimit) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "doc.json";
    std::ofstream(file) << "0123456789";
    // The limit is inclusive: the 10-byte file reads at limit 10 and is tooLarge at 9.
    EXPECT_EQ(readRegularFile(file, 10), "0123456789");
    EXPECT_EQ(readError(file, 9), FileReadError::tooLarge);
    const fs::path link = fs::path(dir.path().toStdString()) / "link.json";
    fs::create_symlink(file, link);
    // Without a folder, a symlink is followed to its target.
    EXPECT_EQ(readRegularFile(link, 64), "0123456789");
}

// Each of these must be refused at once, without waiting for a writer or
// reading without end.
TEST(BoundedFile, RefusesWhatIsNotASmallRegularFileAtOnce) {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    // Opening a fifo for reading would wait for a writer, so a reader that opened it would trip
    // the 2 s check below.
    ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
    fs::create_symlink(root / "fifo", root / "link-to-fifo");
    fs::create_symlink("/dev/zero", root / "zero");
    fs::create_directory(root / "folder");
    {
        std::ofstream sparse(root / "huge");
    }
    // resize_file makes a 2^36-byte file that takes no real disk space, so only a size check can
    // refuse it quickly.
    fs::resize_file(root / "huge", std::uintmax_t(1) << 36);  // 64 GB, sparse

    const struct {
        fs::path file;
        FileReadError error;
    } cases[] = {
        {root / "absent", FileReadError::missing},
        {root / "absent" / "below", FileReadError::missing},
        {root / "folder", FileReadError::folder},
        {root / "fifo", FileReadError::notRegularFile},
        {root / "link-to-fifo", FileReadError::notRegularFile},
        {root / "zero", FileReadError::notRegularFile},
        {root / "huge", FileReadError::tooLarge},
        // A file that reports no size but has content: limited as it is read.
        {"/proc/self/maps", FileReadError::tooLarge},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // Every row uses a 16-byte limit.
        EXPECT_EQ(readError(c.file, 16), c.error) << c.file;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.file;
    }
}

// Messages quote the full path in typographic quotes, and the exception's what() gives the same
// text as fileReadErrorMessage.
TEST(BoundedFile, MessagesNameTheFileAndSayWhatIsWrong) {
    const fs::path file = "/p/Demo.kestrova/project.json";
    EXPECT_EQ(fileReadErrorMessage(FileReadError::missing, file), "“/p/Demo.kestrova/project.json” is missing.");
    EXPECT_EQ(fileReadErrorMessage(FileReadError::folder, file),
              "“/p/Demo.kestrova/project.json” is a folder, not a file.");
    EXPECT_EQ(FileReadException(FileReadError::notRegularFile, file).what(),
              std::string("“/p/Demo.kestrova/project.json” is not a regular file."));
}

// Inside a folder (a project package), links that stay inside it lead where
// they say; one that leads out, however it does, is refused as leading out.
TEST(BoundedFile, OpensAFileInsideAFolderOnlyFromInsideIt) {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    const fs::path package = root / "Demo.kestrova";
    fs::create_directories(package / "assets");
    std::ofstream(package / "main.txt") << "inside";
    std::ofstream(root / "elsewhere.txt") << "outside";
    fs::create_symlink("../main.txt", package / "assets/up-inside.txt");
    fs::create_directory_symlink("assets", package / "linked-assets");
    fs::create_symlink(root / "elsewhere.txt", package / "absolute.txt");
    fs::create_symlink(package / "main.txt", package / "absolute-inside.txt");
    fs::create_symlink("../elsewhere.txt", package / "up.txt");
    fs::create_symlink("../../elsewhere.txt", package / "assets/up-twice.txt");
    fs::create_directory_symlink("..", package / "parent");
    fs::create_symlink("loop-b", package / "loop-a");
    fs::create_symlink("loop-a", package / "loop-b");
    fs::create_symlink("gone.txt", package / "dangling.txt");
    ASSERT_EQ(mkfifo((package / "pipe.txt").c_str(), 0600), 0);

    for (const fs::path& inside : {package / "main.txt", package / "assets/up-inside.txt",
                                   package / "linked-assets/up-inside.txt", package / "assets/../main.txt"}) {
        // Each of these resolves to main.txt by staying inside the package: a relative link, a
        // linked folder, or .. that never leaves it.
        EXPECT_EQ(readRegularFile({inside, package}, 64), "inside") << inside;
    }
    const struct {
        fs::path file;
        FileReadError error;
    } refused[] = {
        {package / "absolute.txt", FileReadError::outsideFolder},
        // An absolute link is refused even when it names a file inside.
        {package / "absolute-inside.txt", FileReadError::outsideFolder},
        {package / "up.txt", FileReadError::outsideFolder},
        {package / "assets/up-twice.txt", FileReadError::outsideFolder},
        {package / "parent/elsewhere.txt", FileReadError::outsideFolder},
        {package / "../elsewhere.txt", FileReadError::outsideFolder},
        {root / "elsewhere.txt", FileReadError::outsideFolder},
        {package / "loop-a", FileReadError::unreadable},
        {package / "dangling.txt", FileReadError::missing},
        {package / "pipe.txt", FileReadError::notRegularFile},
        {package / "assets", FileReadError::folder},
        {package, FileReadError::folder},
    };
    // A link loop is unreadable and a dangling link missing, rather than outsideFolder; both must
    // also return within 2 s.
    for (const auto& c : refused) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(regularFileProblem({c.file, package}), c.error) << c.file;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.file;
    }
    // Without the folder, links are followed as they always were.
    EXPECT_EQ(readRegularFile(package / "absolute.txt", 64), "outside");
}

// The 200000-byte source is read back under a 1 MiB limit to confirm the copy is complete. A link
// leading out of the package throws, just as it does on reading.
TEST(BoundedFile, CopiesWhatItOpened) {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    fs::create_directories(root / "Demo.kestrova");
    std::ofstream(root / "Demo.kestrova/sound.wav") << std::string(200000, 's');
    std::ofstream(root / "elsewhere.wav") << "outside";
    fs::create_symlink("../elsewhere.wav", root / "Demo.kestrova/linked.wav");

    copyRegularFile({root / "Demo.kestrova/sound.wav", root / "Demo.kestrova"}, root / "copy.wav");
    EXPECT_EQ(readRegularFile(root / "copy.wav", 1 << 20), std::string(200000, 's'));
    EXPECT_THROW(copyRegularFile({root / "Demo.kestrova/linked.wav", root / "Demo.kestrova"}, root / "copy.wav"),
                 FileReadException);
}
