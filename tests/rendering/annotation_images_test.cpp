#include "project/annotation.h"
#include "rendering/annotation_images.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestrova
