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
    EXPECT_EQ(readRegularFile(file, 10), "0123456789");
    EXPECT_EQ(readError(file, 9), FileReadError::tooLarge);
    const fs::path link = fs::path(dir.path().toStdString()) / "link.json";
    fs::create_symlink(file, link);
    EXPECT_EQ(readRegularFile(link, 64), "0123456789");
}

// Each of these must be refused at once, without waiting for a writer or
// reading without end.
TEST(BoundedFile, RefusesWhatIsNotASmallRegularFileAtOnce) {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
    fs::create_symlink(root / "fifo", root / "link-to-fifo");
    fs::create_symlink("/dev/zero", root / "zero");
    fs::create_directory(root / "folder");
    {
        std::ofstream sparse(root / "huge");
    }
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
        EXPECT_EQ(readError(c.file, 16), c.error) << c.file;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.file;
    }
}

TEST(BoundedFile, MessagesNameTheFileAndSayWhatIsWrong) {
    const fs::path file = "/p/Demo.kestrova/project.json";
    EXPECT_EQ(fileReadErrorMessage(FileReadError::missing, file), "“/p/Demo.kestrova/project.json” is missing.");
    EXPECT_EQ(fileReadErrorMessage(FileReadError::folder, file),
              "“/p/Demo.kestrova/project.json” is a folder, not a file.");
    EXPECT_EQ(FileReadException(FileReadError::notRegularFile, file).what(),
              std::string("“/p/Demo.kestrova/project.json” is not a regular file."));
}
