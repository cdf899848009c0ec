#include "project/package_pictures.h"

#include "project/editor_project.h"
#include "project/editor_state.h"
#include "project_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

class PackagePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(package / "assets");
        ASSERT_TRUE(testing::testPicture(600, 600, Qt::red).save(QString::fromStdString((package / "assets/a.png").string())));
        ASSERT_TRUE(testing::testPicture(600, 600, Qt::blue).save(QString::fromStdString((package / "assets/b.png").string())));
        fs::create_symlink("a.png", package / "assets/link-to-a.png");
    }

    QTemporaryDir dir;
    fs::path package = fs::path(dir.path().toStdString()) / "Demo.kestrova";
};

// Many annotations naming one picture, by one name or another, share one
// decoded copy of it.
TEST_F(PackagePicturesTest, DecodesEachFileOnce) {
    PackagePictures pictures(package);
    const auto first = pictures.picture(package / "assets/a.png");
    ASSERT_TRUE(first);
    for (const fs::path& name : {package / "assets/a.png", package / "assets/link-to-a.png",
                                 package / "assets/../assets/a.png"}) {
        const auto again = pictures.picture(name);
        ASSERT_TRUE(again) << name;
        EXPECT_EQ(again->constBits(), first->constBits()) << name;
    }
    EXPECT_EQ(pictures.decodedCount(), 1);
}

// Past the budget a picture is not decoded at all; what was decoded stays.
TEST_F(PackagePicturesTest, StopsDecodingAtTheBudget) {
    PackagePictures pictures(package, 2u << 20);  // one 600 x 600 picture takes 1.4 MB
    EXPECT_TRUE(pictures.picture(package / "assets/a.png"));
    EXPECT_FALSE(pictures.picture(package / "assets/b.png"));
    EXPECT_EQ(pictures.decodedCount(), 1);
    EXPECT_TRUE(pictures.picture(package / "assets/a.png"));
}

// Opening a document whose annotations all name one picture decodes it once:
// every annotation holds the same pixels, and keeps the name to save it by.
TEST_F(PackagePicturesTest, AnnotationsOfADocumentShareTheirPicture) {
    EditorState state = testing::fullEditorState();
    std::map<int, QString> names;
    for (size_t i = 0; i < state.annotations.size(); ++i) names[int(i)] = "assets/a.png";
    const EditorProject project = EditorProject::editStateFromEditor(
        QUuid::createUuid(), "Demo", QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(), "main.mp4",
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, state, names);
    EditorState opened;
    project.applyEditState(opened, package);
    ASSERT_GT(opened.annotations.size(), 3u);
    for (const Annotation& annotation : opened.annotations) {
        ASSERT_TRUE(annotation.image);
        EXPECT_EQ(annotation.image->constBits(), opened.annotations[0].image->constBits());
        EXPECT_EQ(annotation.imagePath, package / "assets/a.png");
    }
}

}  // namespace
}  // namespace kestrova
