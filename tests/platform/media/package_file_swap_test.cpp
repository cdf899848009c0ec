// Another process writing into a project package swaps one of its files, over
// and over, between the package's own file, a link leading out of the package
// and a pipe. Each read through the one opener of the platform layer (bytes,
// a picture, a movie through FFmpeg) yields the package's own content or a
// refusal: never the content outside, and never a wait on the pipe (the test
// ends, so no read waited).

#include "platform/core/bounded_file.h"
#include "platform/image/image_file.h"
#include "platform/media/media_error.h"
#include "platform/media/movie_info.h"
#include "support/generated_media.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

class PackageFileSwapTest : public ::testing::Test {
protected:
    // Runs `read` `times` times on `package/name` while a thread swaps that
    // entry, each by one rename, for a hard link to `inside` (a file of the
    // package), a link to `outside` and a pipe. `read` returns whether it got
    // the package's own content, and fails the test on the outside one. The
    // reads must get the package's content at least once.
    void readWhileSwapped(const std::string& name, const fs::path& inside, const fs::path& outside, int times,
                          const std::function<bool(const ReadableFile&)>& read) {
        const fs::path target = package / name;
        ASSERT_EQ(::link(inside.c_str(), target.c_str()), 0);
        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            const fs::path staged = package / ".swap";
            for (int turn = 0; !stop; ++turn) {
                ::unlink(staged.c_str());
                switch (turn % 3) {
                case 0: ASSERT_EQ(::link(inside.c_str(), staged.c_str()), 0); break;
                case 1: ASSERT_EQ(::symlink(outside.c_str(), staged.c_str()), 0); break;
                case 2: ASSERT_EQ(::mkfifo(staged.c_str(), 0600), 0); break;
                }
                ASSERT_EQ(::rename(staged.c_str(), target.c_str()), 0);
            }
        });
        int ownContent = 0;
        for (int i = 0; i < times; ++i) ownContent += read({target, package});
        stop = true;
        swapper.join();
        EXPECT_GT(ownContent, 0);
    }

    QTemporaryDir dir;
    const fs::path root{dir.path().toStdString()};
    const fs::path package = root / "Demo.kestrova";
};

TEST_F(PackageFileSwapTest, BytesComeOnlyFromThePackage) {
    fs::create_directories(package);
    std::ofstream(package / ".own.json") << "inside";
    std::ofstream(root / "elsewhere.json") << "outside";
    readWhileSwapped("main_keyboard.json", package / ".own.json", root / "elsewhere.json", 5000,
                     [](const ReadableFile& file) {
                         try {
                             const std::string content = readRegularFile(file, 64);
                             EXPECT_EQ(content, "inside");
                             return content == "inside";
                         } catch (const FileReadException&) {
                             return false;
                         }
                     });
}

TEST_F(PackageFileSwapTest, PicturesComeOnlyFromThePackage) {
    fs::create_directories(package);
    QImage own(6, 4, QImage::Format_RGB32);
    own.fill(Qt::green);
    ASSERT_TRUE(own.save(QString::fromStdString((package / ".own.png").string())));
    QImage other(6, 4, QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(QString::fromStdString((root / "elsewhere.png").string())));
    readWhileSwapped("overlay_0.png", package / ".own.png", root / "elsewhere.png", 2000,
                     [this](const ReadableFile& file) {
                         const QImage image = readImageFileInside(file.path, package);
                         if (image.isNull()) return false;
                         EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::green));
                         return image.pixelColor(1, 1) == QColor(Qt::green);
                     });
}

TEST_F(PackageFileSwapTest, MoviesComeOnlyFromThePackage) {
    fs::create_directories(package);
    testing::GeneratedMovie own;
    own.width = 64;
    own.height = 48;
    own.frames = 3;
    testing::writeGeneratedMovie(package / ".own.mp4", own);
    testing::GeneratedMovie other = own;
    other.width = 32;
    testing::writeGeneratedMovie(root / "elsewhere.mp4", other);
    readWhileSwapped("main_camera.mp4", package / ".own.mp4", root / "elsewhere.mp4", 300,
                     [](const ReadableFile& file) {
                         try {
                             const MovieInfo info = readMovieInfo(file);
                             EXPECT_EQ(info.videoTracks.at(0).codedWidth, 64);
                             return info.videoTracks.at(0).codedWidth == 64;
                         } catch (const MediaError&) {
                             return false;
                         }
                     });
}

}  // namespace
}  // namespace kestrova::platform
