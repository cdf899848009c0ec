#include "project/annotation.h"
#include "rendering/annotation_images.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

Annotation naming(const fs::path& file) {
    Annotation a;
    a.type = AnnotationType::privacyMask;
    a.privacyMaskStyle = PrivacyMaskStyle::image;
    a.imagePath = file;
    return a;
}

// Pictures are read once, before the frames, and only from regular files
// inside the package, within the decoder's allocation limit.
TEST(AnnotationImages, DecodedOnceFromRegularFilesInsideThePackage) {
    QTemporaryDir root;
    const fs::path package = fs::path(root.path().toStdString()) / "movie.kestrova";
    const fs::path outside = fs::path(root.path().toStdString()) / "outside.png";
    fs::create_directories(package / "assets");
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString((package / "assets/mask.png").string())));
    ASSERT_TRUE(picture.save(QString::fromStdString(outside.string())));
    fs::create_symlink(outside, package / "assets/link.png");
    ASSERT_EQ(mkfifo((package / "assets/pipe.png").c_str(), 0600), 0);
    // A picture claiming 60000 × 60000 pixels (14 GB) in a few bytes.
    std::ofstream(package / "assets/huge.ppm", std::ios::binary) << "P6\n60000 60000\n255\n" << std::string(64, 'x');

    std::vector<Annotation> annotations = {
        naming(package / "assets/mask.png"),  naming(package / "assets/mask.png"),
        naming(package / "assets/link.png"),  naming(outside),
        naming(package / "assets/pipe.png"),  naming(package / "assets/huge.ppm"),
        naming(package / "assets/none.png"),
    };
    QImage held(2, 2, QImage::Format_RGB32);
    held.fill(Qt::red);
    annotations.push_back(naming(outside));
    annotations.back().image = held;

    loadAnnotationImages(annotations, package);

    ASSERT_TRUE(annotations[0].image);
    EXPECT_EQ(annotations[0].image->size(), QSize(8, 6));
    EXPECT_EQ(annotations[0].image->pixelColor(3, 3), QColor(Qt::green));
    ASSERT_TRUE(annotations[1].image);
    EXPECT_EQ(annotations[1].image->cacheKey(), annotations[0].image->cacheKey()) << "one decoding for one file";
    for (size_t i = 2; i < 7; ++i) EXPECT_FALSE(annotations[i].image) << annotations[i].imagePath->string();
    EXPECT_EQ(annotations[7].image->cacheKey(), held.cacheKey()) << "a held picture is kept";
}

// The preview builds frames many times a second: each file is decoded once
// while it is unchanged, again once rewritten, and without a package any
// regular file the user chose is read (a pipe is not).
TEST(AnnotationImageCache, DecodesAFileOncePerModification) {
    QTemporaryDir root;
    const fs::path file = fs::path(root.path().toStdString()) / "mask.png";
    const fs::path pipe = fs::path(root.path().toStdString()) / "pipe.png";
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    AnnotationImageCache cache;
    const auto build = [&] {
        std::vector<Annotation> annotations = {naming(file), naming(file), naming(pipe)};
        cache.fill(annotations);
        return annotations;
    };
    for (int i = 0; i < 3; ++i) {
        const std::vector<Annotation> frame = build();
        ASSERT_TRUE(frame[0].image);
        EXPECT_EQ(frame[0].image->pixelColor(1, 1), QColor(Qt::green));
        EXPECT_FALSE(frame[2].image);
    }
    EXPECT_EQ(cache.decodeCount(), 2) << "the picture and the pipe, once each";

    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    EXPECT_EQ(build()[0].image->pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(cache.decodeCount(), 3);

    // Within a package only its own files are read.
    std::vector<Annotation> inPackage = {naming(file)};
    cache.setPackageFolder(fs::path(root.path().toStdString()) / "other.kestrova");
    cache.fill(inPackage);
    EXPECT_FALSE(inPackage[0].image);
}

}  // namespace
}  // namespace kestrova
