/*
 * Tests PrivacyMaskImageControl, which shows a privacy mask's picture as a thumbnail, an upload
 * button and a remove button. setAnnotation only redisplays and sends nothing. Edits made through
 * the buttons or uploadFile go out through the constructor's callback as one whole edited
 * Annotation each. Removing clears the picture and its path. Uploading a readable image switches
 * the mask to image style, while unreadable or missing files send nothing.
 */
#include "project_widgets/privacy_mask_image_control.h"

#include "support/test_environment.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

// Start and end times and opacity are set to fixed values so the tests can check that edits carry
// them through. withPicture adds an 80 × 40 picture and a path, which is what makes the remove
// button appear.
Annotation privacyMask(PrivacyMaskStyle style, bool withPicture) {
    Annotation mask;
    mask.id = QUuid::createUuid();
    mask.type = AnnotationType::privacyMask;
    mask.privacyMaskStyle = style;
    mask.startTime = 1;
    mask.endTime = 4;
    mask.position = QPointF(0.3, 0.7);
    mask.privacyMaskOpacity = 0.5;
    if (withPicture) {
        QImage picture(80, 40, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        mask.image = picture;
        mask.imagePath = "/pictures/old.png";
    }
    return mask;
}

// What the control shows right now: whether the thumbnail and the remove button are visible, and
// the upload button's text.
struct Shown {
    bool thumbnail;
    QString upload;
    bool remove;
};

// isVisibleTo is used because the control is never shown as a window, so isVisible would be false
// for every child.
Shown shown(const PrivacyMaskImageControl& control) {
    return {control.findChild<QWidget*>("thumbnail")->isVisibleTo(&control),
            control.findChild<QPushButton*>("uploadButton")->text(),
            control.findChild<QToolButton*>("removeButton")->isVisibleTo(&control)};
}

// Image and mosaic styles show a thumbnail even without a picture, and solid style hides it. The
// button text depends only on whether a picture is present.
TEST(PrivacyMaskImageControlTest, ShowsWhatTheAnnotationHolds) {
    std::vector<Annotation> updates;
    PrivacyMaskImageControl control(privacyMask(PrivacyMaskStyle::image, false),
                                    [&](const Annotation& a) { updates.push_back(a); });
    auto s = shown(control);
    EXPECT_TRUE(s.thumbnail);
    EXPECT_EQ(s.upload, "Upload Image");
    EXPECT_FALSE(s.remove);

    control.setAnnotation(privacyMask(PrivacyMaskStyle::mosaic, true));
    s = shown(control);
    EXPECT_TRUE(s.thumbnail);
    EXPECT_EQ(s.upload, "Replace Image");
    EXPECT_TRUE(s.remove);
    EXPECT_EQ(control.findChild<QToolButton*>("removeButton")->toolTip(), "Remove Image");

    control.setAnnotation(privacyMask(PrivacyMaskStyle::solid, false));
    EXPECT_FALSE(shown(control).thumbnail);
    // Three setAnnotation calls and no callback: redisplay never counts as an edit.
    EXPECT_TRUE(updates.empty());

    control.setAnnotation(privacyMask(PrivacyMaskStyle::mosaic, true));
    // The grab is saved to the test output folder for a person to inspect. Nothing is asserted
    // about it.
    control.resize(260, 40);
    control.grab().save(QString::fromStdString(
        (testing::testOutputDirectory() / "privacy_mask_image_control.png").string()));
}

TEST(PrivacyMaskImageControlTest, RemovingClearsThePictureAndLeavesOtherStylesAlone) {
    for (PrivacyMaskStyle style : {PrivacyMaskStyle::image, PrivacyMaskStyle::mosaic}) {
        std::vector<Annotation> updates;
        const Annotation original = privacyMask(style, true);
        PrivacyMaskImageControl control(original, [&](const Annotation& a) { updates.push_back(a); });
        // One click must produce exactly one update.
        control.findChild<QToolButton*>("removeButton")->click();
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_FALSE(updates[0].image);
        EXPECT_FALSE(updates[0].imagePath);
        // Removing the picture of an image-style mask leaves it with nothing to show, so it falls
        // back to soft. A mosaic mask keeps its style.
        EXPECT_EQ(updates[0].privacyMaskStyle,
                  style == PrivacyMaskStyle::image ? PrivacyMaskStyle::soft : PrivacyMaskStyle::mosaic);
        // Equality still holds although picture, path and (for image style) style differ.
        // Annotation comparison does not cover those fields, so the field checks around this one
        // carry the test.
        EXPECT_EQ(updates[0], original);
        EXPECT_EQ(updates[0].startTime, 1);
        EXPECT_EQ(updates[0].privacyMaskOpacity, 0.5);
    }
}

// Starts from solid style with a picture, so a successful upload must change both the style and
// the picture.
TEST(PrivacyMaskImageControlTest, UploadSwitchesToImageStyleAndIgnoresFilesThatAreNoImage) {
    QTemporaryDir folder;
    const std::filesystem::path picture = folder.filePath("mask.png").toStdString();
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
    const std::filesystem::path notAnImage = folder.filePath("notes.png").toStdString();
    std::ofstream(notAnImage) << "not a picture";

    std::vector<Annotation> updates;
    PrivacyMaskImageControl control(privacyMask(PrivacyMaskStyle::solid, true),
                                    [&](const Annotation& a) { updates.push_back(a); });
    control.uploadFile(notAnImage);
    // A file that is not an image and a file that does not exist are both ignored without an
    // update.
    control.uploadFile(folder.filePath("missing.png").toStdString());
    EXPECT_TRUE(updates.empty());

    control.uploadFile(picture);
    ASSERT_EQ(updates.size(), 1u);
    // The only accepted upload switches the mask to image style, stores the picture read from the
    // file and its path, and keeps opacity and times.
    EXPECT_EQ(updates[0].privacyMaskStyle, PrivacyMaskStyle::image);
    EXPECT_EQ(updates[0].image->size(), QSize(30, 20));
    EXPECT_EQ(updates[0].imagePath, picture);
    EXPECT_EQ(updates[0].privacyMaskOpacity, 0.5);
    EXPECT_EQ(updates[0].endTime, 4);
}

}  // namespace
}  // namespace kestrova
