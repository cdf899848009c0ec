// The kind panels of the annotation inspector that set an annotation's look:
// arrow, overlay shape, focus box, privacy mask and shortcut.

#include "annotation_panel_fixture.h"

#include "editor/inspectors/arrow_panel.h"
#include "editor/inspectors/choice_tiles.h"
#include "editor/inspectors/focus_box_panel.h"
#include "editor/inspectors/key_shortcut_recorder.h"
#include "editor/inspectors/overlay_panel.h"
#include "editor/inspectors/privacy_mask_panel.h"
#include "editor/inspectors/segmented.h"
#include "editor/inspectors/shortcut_panel.h"
#include "editor/inspectors/slider_row.h"
#include "platform/input/input_xtest.h"
#include "project_widgets/privacy_mask_image_control.h"
#include "support/x_display_child.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace kestrova {
namespace {

using testing::moveSlider;

// Adds a temporary folder that holds one real picture and one fake picture, plus helpers to check
// picture edits and to stand in for the file dialog.
struct AnnotationStylePanelsTest : testing::AnnotationPanelFixture {
    // A 40 x 30 red picture and a file that only claims to be one.
    AnnotationStylePanelsTest() {
        // QImage::save picks the PNG format from the file's suffix, so this writes a real 40 x 30
        // PNG.
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(picture()));
        // The bytes are plain text, so loading this file as an image has to fail even though its
        // name ends in .png.
        QFile fake(notAPicture());
        EXPECT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("not a picture");
    }
    // Runs `command`, which must register one "Edit Annotation" step that
    // changes the picture and its file together (the snapshots of the
    // fixture leave pictures out): undo and redo swap both.
    void expectPictureStep(const std::function<void()>& command) {
        // Compares whether a picture is loaded and which path is stored, not the pixels
        // themselves.
        const auto picture = [this] { return std::make_pair(stored().image.has_value(), stored().imagePath); };
        const auto before = picture();
        // The count taken before the command lets the check require exactly one new step rather
        // than at least one.
        const int steps = f.stack.count();
        command();
        const auto after = picture();
        ASSERT_EQ(f.stack.count(), steps + 1);
        EXPECT_EQ(f.stack.undoText(), "Edit Annotation");
        EXPECT_NE(before, after);
        // Undo and then redo must swap both halves of the pair at once; if only one half were in
        // the step, one comparison would fail.
        f.stack.undo();
        EXPECT_EQ(picture(), before) << "undo restores picture and file together";
        f.stack.redo();
        EXPECT_EQ(picture(), after);
    }
    // Both files live inside the temporary folder, so nothing is left behind once the fixture is
    // destroyed.
    QString picture() const { return folder.filePath(QStringLiteral("picture.png")); }
    QString notAPicture() const { return folder.filePath(QStringLiteral("fake.png")); }
    // A chooser that answers `file` (none: the user cancels).
    static ImageFileChooser answering(std::optional<QString> file) {
        // Ignores the parent widget. An empty optional reads as a cancelled dialog; any other
        // answer is passed on as a path, whether or not the file exists.
        return [file](QWidget*) -> std::optional<std::filesystem::path> {
            if (!file) return std::nullopt;
            return file->toStdString();
        };
    }

    // Built before the constructor body runs, so picture() and notAPicture() already point inside
    // it when the files are written.
    QTemporaryDir folder;
};

TEST_F(AnnotationStylePanelsTest, ArrowStylesAndTheTrackCalloutsNumber) {
    // The same panel reference is used after later calls to select, which relies on the inspector
    // keeping this ArrowPanel while arrows stay selected.
    ArrowPanel& panel = select<ArrowPanel>(AnnotationType::arrow);
    ASSERT_EQ(panel.styleTiles()->count(), 3);
    EXPECT_EQ(panel.styleTiles()->tile(0)->text(), "Guide");
    EXPECT_EQ(panel.styleTiles()->tile(1)->text(), "Click");
    EXPECT_EQ(panel.styleTiles()->tile(2)->text(), "Track Callout");
    const char* symbols[] = {"arrow.up.right", "scope", "number.circle"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel.styleTiles()->tile(i)->icon().name(), symbols[i]);
    // The badge field belongs to Track Callout only, and arrows start in another style.
    EXPECT_FALSE(panel.badgeField()->isVisible());

    struct Case {
        const char* text;
        const char* after;
    };
    // Only the exact default text "Double click to edit" becomes the badge number "1". Other case,
    // a trailing space, empty text and "7" are all kept unchanged.
    for (const Case& c : {Case{"Double click to edit", "1"}, Case{"double click to edit", "double click to edit"},
                          Case{"Double click to edit ", "Double click to edit "}, Case{"", ""}, Case{"7", "7"}}) {
        SCOPED_TRACE(c.text);
        // Each case re-selects a fresh arrow with its own text, so every case starts from a style
        // other than Track Callout.
        select<ArrowPanel>(AnnotationType::arrow, [&](Annotation& a) { a.text = QString::fromUtf8(c.text); });
        // Lets the coalescing interval pass, so the style click cannot merge into an earlier edit
        // and must show up as its own step.
        later();
        f.expectStep("Edit Annotation", [&] { QTest::mouseClick(panel.styleTiles()->tile(2), Qt::LeftButton); });
        EXPECT_EQ(stored().arrowStyle, ArrowAnnotationStyle::trackCallout);
        EXPECT_EQ(stored().text, QString::fromUtf8(c.after));
        EXPECT_TRUE(panel.badgeField()->isVisible());
        EXPECT_EQ(panel.badgeField()->text(), QString::fromUtf8(c.after));
        EXPECT_TRUE(panel.styleTiles()->tile(2)->isChecked());
    }
    testing::saveScreenshot(&inspector, "arrow_inspector_track_callout");

    // Guide and Click keep the text and hide the badge.
    later();
    // The last case left "7" in the text, and switching to Guide has to keep it.
    QTest::mouseClick(panel.styleTiles()->tile(0), Qt::LeftButton);
    EXPECT_EQ(stored().arrowStyle, ArrowAnnotationStyle::guide);
    EXPECT_EQ(stored().text, "7");
    EXPECT_FALSE(panel.badgeField()->isVisible());
}

TEST_F(AnnotationStylePanelsTest, ArrowBadgeAndLineWidth) {
    ArrowPanel& panel = select<ArrowPanel>(AnnotationType::arrow, [](Annotation& a) {
        a.arrowStyle = ArrowAnnotationStyle::trackCallout;
        a.text = QStringLiteral("3");
        // A width of 2.9 shows as "2pt" below, so the readout drops the fraction rather than
        // rounding it.
        a.arrowWidth = 2.9;
    });
    EXPECT_EQ(panel.lineWidthRow()->readout()->text(), "2pt");
    f.expectStep("Edit Annotation", [&] {
        // Select-all followed by one Backspace clears the field in a single keystroke, which has
        // to count as one step.
        panel.badgeField()->selectAll();
        QTest::keyClick(panel.badgeField(), Qt::Key_Backspace);
    });
    EXPECT_EQ(stored().text, "") << "a cleared badge is stored empty";

    // Without this wait, the slider move could join the badge step instead of forming its own.
    later();
    // moveSlider fails if the slider is already at the position for 10, so this is always a real
    // move.
    f.expectStep("Edit Annotation", [&] { moveSlider(panel.lineWidthRow()->slider(), 10); });
    EXPECT_EQ(stored().arrowWidth, 10);
    EXPECT_EQ(panel.lineWidthRow()->readout()->text(), "10pt");
    EXPECT_EQ(stored().arrowStyle, ArrowAnnotationStyle::trackCallout);
    testing::saveScreenshot(&inspector, "arrow_inspector");
}

TEST_F(AnnotationStylePanelsTest, OverlayPictureIsChosenAndRemovedWithItsFile) {
    // A stroke width of 3.9 reads "3pt", again cut to whole points.
    OverlayPanel& panel = select<OverlayPanel>(AnnotationType::overlay, [](Annotation& a) { a.overlayStrokeWidth = 3.9; });
    EXPECT_EQ(panel.borderWidthRow()->readout()->text(), "3pt");
    EXPECT_FALSE(panel.imageLoadedRow()->isVisible());
    EXPECT_TRUE(panel.selectImageButton()->isVisible());
    EXPECT_EQ(panel.selectImageButton()->text(), "Select Image...");

    // The three answers are a cancelled dialog, a file that is not a picture, and a path with no
    // file. None of them may register a step or show the loaded row.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(notAPicture()),
                                                 std::optional<QString>(folder.filePath("missing.png"))}) {
        panel.setImageFileChooser(answering(answer));
        f.expectNoStep([&] { QTest::mouseClick(panel.selectImageButton(), Qt::LeftButton); },
                       "cancelled, or no picture in the file");
        EXPECT_FALSE(panel.imageLoadedRow()->isVisible());
    }

    panel.setImageFileChooser(answering(picture()));
    // Choosing a real picture stores the decoded image and its path in one step.
    expectPictureStep([&] { QTest::mouseClick(panel.selectImageButton(), Qt::LeftButton); });
    ASSERT_TRUE(stored().image.has_value());
    EXPECT_EQ(stored().image->size(), QSize(40, 30));
    EXPECT_EQ(stored().imagePath, std::filesystem::path(picture().toStdString()));
    EXPECT_EQ(stored().overlayStyle, OverlayShapeStyle::roundedRect) << "a picture leaves the shape";
    EXPECT_TRUE(panel.imageLoadedRow()->isVisible());
    EXPECT_TRUE(panel.removeImageButton()->isVisible());
    testing::saveScreenshot(&inspector, "overlay_inspector_with_image");

    later();
    // Tile 3 is the oval shape.
    f.expectStep("Edit Annotation", [&] { QTest::mouseClick(panel.shapeTiles()->tile(3), Qt::LeftButton); });
    EXPECT_EQ(stored().overlayStyle, OverlayShapeStyle::oval);
    EXPECT_TRUE(stored().image.has_value()) << "a shape leaves the picture";

    later();
    // Removing clears the image and its path together in one step, and the Select button comes
    // back.
    expectPictureStep([&] { QTest::mouseClick(panel.removeImageButton(), Qt::LeftButton); });
    EXPECT_FALSE(stored().image.has_value());
    EXPECT_FALSE(stored().imagePath.has_value());
    EXPECT_FALSE(panel.imageLoadedRow()->isVisible());
    EXPECT_TRUE(panel.selectImageButton()->isVisible());

    // A file named without its picture (a reopened project that lost it).
    select<OverlayPanel>(AnnotationType::overlay, [&](Annotation& a) { a.imagePath = picture().toStdString(); });
    EXPECT_FALSE(panel.imageLoadedRow()->isVisible());
}

TEST_F(AnnotationStylePanelsTest, FocusBoxReadoutsAndSidesOfItsSize) {
    FocusBoxPanel& panel = select<FocusBoxPanel>(AnnotationType::drawBox, [](Annotation& a) {
        // Readouts below: 0.45 shows as "0.5s" with one decimal, and a width of 99.9 shows as
        // "99", cut to a whole number.
        a.drawAnimationDuration = 0.45;
        a.drawBoxSize = {99.9, 80};
        a.drawBoxWidth = 4;
    });
    EXPECT_EQ(panel.durationRow()->readout()->text(), "0.5s");
    EXPECT_EQ(panel.widthRow()->readout()->text(), "99");
    EXPECT_EQ(panel.heightRow()->readout()->text(), "80");
    EXPECT_EQ(panel.lineWidthRow()->readout()->text(), "4pt");
    testing::saveScreenshot(&inspector, "focus_box_inspector");

    // Width and height are edited through separate sliders, and each must write back only its own
    // side of drawBoxSize.
    f.expectStep("Edit Annotation", [&] { moveSlider(panel.widthRow()->slider(), 400); });
    EXPECT_EQ(stored().drawBoxSize, QSizeF(400, 80)) << "the Width slider keeps the height";
    later();
    // Each edit is separated by later(), so each one is checked as a step of its own.
    f.expectStep("Edit Annotation", [&] { moveSlider(panel.heightRow()->slider(), 30); });
    EXPECT_EQ(stored().drawBoxSize, QSizeF(400, 30)) << "the Height slider keeps the width";
    later();
    f.expectStep("Edit Annotation", [&] { moveSlider(panel.durationRow()->slider(), 2); });
    EXPECT_EQ(stored().drawAnimationDuration, 2);
    EXPECT_EQ(panel.durationRow()->readout()->text(), "2.0s");
    later();
    // Style tile 1 is the rounded rectangle.
    f.expectStep("Edit Annotation", [&] { QTest::mouseClick(panel.styleTiles()->tile(1), Qt::LeftButton); });
    EXPECT_EQ(stored().drawBoxStyle, DrawBoxStyle::roundedRect);

    // A box the canvas made smaller than the sliders reach reads as stored.
    select<FocusBoxPanel>(AnnotationType::drawBox, [](Annotation& a) { a.drawBoxSize = {30, 24}; });
    EXPECT_EQ(panel.widthRow()->readout()->text(), "30");
    EXPECT_EQ(panel.heightRow()->readout()->text(), "24");
}

TEST_F(AnnotationStylePanelsTest, PrivacyMaskStylesPictureAndSize) {
    PrivacyMaskPanel& panel = select<PrivacyMaskPanel>(AnnotationType::privacyMask, [](Annotation& a) {
        a.overlaySize = {900, 500};
        // These values read back as "40" for the radius (cut) and "70%" for the opacity (a
        // fraction shown as a percent).
        a.privacyMaskCornerRadius = 40.7;
        a.privacyMaskOpacity = 0.7;
    });
    ASSERT_EQ(panel.stylePicker()->count(), 4);
    const char* titles[] = {"Soft", "Solid", "Mosaic", "Image"};
    const char* symbols[] = {"rectangle.inset.filled", "rectangle.fill", "checkerboard.rectangle", "photo.fill"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panel.stylePicker()->segment(i)->text(), titles[i]);
        EXPECT_EQ(panel.stylePicker()->segment(i)->icon().name(), symbols[i]);
        // The symbol stands before the title, inside the segment.
        const QImage drawn = panel.stylePicker()->segment(i)->grab().toImage();
        // Assumes the title is centred in the segment, so it starts at half the leftover width;
        // e.g. 100 px wide with a 40 px title gives 30.
        const int titleLeft = (drawn.width() - QFontMetrics(panel.stylePicker()->segment(i)->font())
                                                    .horizontalAdvance(panel.stylePicker()->segment(i)->text())) / 2;
        bool inkBeforeTitle = false;
        // Scans the columns left of the title, keeping a 2 px margin, for any visible pixel whose
        // grey differs from the corner pixel, which is taken as the background. The scan stops at
        // the first hit.
        for (int x = 0; x < titleLeft - 2 && !inkBeforeTitle; ++x)
            for (int y = 0; y < drawn.height(); ++y)
                if (qAlpha(drawn.pixel(x, y)) > 0 && qGray(drawn.pixel(x, y)) != qGray(drawn.pixel(0, 0))) inkBeforeTitle = true;
        EXPECT_TRUE(inkBeforeTitle) << titles[i];
    }
    EXPECT_EQ(panel.widthRow()->readout()->text(), "900");
    EXPECT_EQ(panel.heightRow()->readout()->text(), "500");
    EXPECT_EQ(panel.radiusRow()->readout()->text(), "40");
    EXPECT_EQ(panel.opacityRow()->readout()->text(), "70%");
    // The picture control belongs to the Image style only, and the mask starts as Soft.
    EXPECT_FALSE(panel.imageControl()->isVisible());

    // Moving opacity to 1.0 must show "100%" in the readout.
    f.expectStep("Edit Annotation", [&] { moveSlider(panel.opacityRow()->slider(), 1.0); });
    EXPECT_EQ(panel.opacityRow()->readout()->text(), "100%");
    later();
    f.expectStep("Edit Annotation", [&] { moveSlider(panel.widthRow()->slider(), 40); });
    EXPECT_EQ(stored().overlaySize, QSizeF(40, 500)) << "the Width slider keeps the height";

    later();
    // Segment 3 is Image, which shows the picture control without loading a picture.
    f.expectStep("Edit Annotation", [&] { QTest::mouseClick(panel.stylePicker()->segment(3), Qt::LeftButton); });
    EXPECT_EQ(stored().privacyMaskStyle, PrivacyMaskStyle::image);
    EXPECT_TRUE(panel.imageControl()->isVisible());
    // The control's buttons are found by object name, so renaming them would break this test.
    auto* upload = panel.imageControl()->findChild<QPushButton*>(QStringLiteral("uploadButton"));
    auto* remove = panel.imageControl()->findChild<QToolButton*>(QStringLiteral("removeButton"));
    ASSERT_TRUE(upload && remove);
    EXPECT_EQ(upload->text(), "Upload Image");
    EXPECT_FALSE(remove->isVisible());

    panel.imageControl()->setImageFileChooser(answering(notAPicture()));
    // A file that does not decode leaves both the model and the undo stack as they were.
    f.expectNoStep([&] { QTest::mouseClick(upload, Qt::LeftButton); }, "no picture in the file");
    panel.imageControl()->setImageFileChooser(answering(picture()));
    later();
    // After a successful upload, the button is renamed to offer a replacement and the remove
    // button appears.
    expectPictureStep([&] { QTest::mouseClick(upload, Qt::LeftButton); });
    EXPECT_TRUE(stored().image.has_value());
    EXPECT_EQ(upload->text(), "Replace Image");
    EXPECT_TRUE(remove->isVisible());
    testing::saveScreenshot(&inspector, "privacy_mask_inspector_image");

    later();
    // Removal is checked as an ordinary step. It also falls back to the Soft style, which hides
    // the picture control again.
    f.expectStep("Edit Annotation", [&] { QTest::mouseClick(remove, Qt::LeftButton); });
    EXPECT_FALSE(stored().image.has_value());
    EXPECT_FALSE(stored().imagePath.has_value());
    EXPECT_EQ(stored().privacyMaskStyle, PrivacyMaskStyle::soft);
    EXPECT_FALSE(panel.imageControl()->isVisible());
}

TEST_F(AnnotationStylePanelsTest, ShortcutModeKeysThemeAndSize) {
    ShortcutPanel& panel = select<ShortcutPanel>(AnnotationType::keystroke, [](Annotation& a) {
        a.keys = {QStringLiteral("⌘"), QStringLiteral("C")};
        // The size 64.8 reads "64".
        a.keySize = 64.8;
    });
    EXPECT_FALSE(panel.keysGroup()->isVisible()) << "Auto shows no keys";
    EXPECT_EQ(panel.sizeRow()->readout()->text(), "64");

    // Segment 1 switches to Custom, which shows the recorder filled with the keys already stored.
    f.expectStep("Edit Annotation", [&] { QTest::mouseClick(panel.modePicker()->segment(1), Qt::LeftButton); });
    EXPECT_EQ(stored().keystrokeMode, KeystrokeMode::custom);
    EXPECT_TRUE(panel.recorder()->isVisible());
    EXPECT_EQ(panel.recorder()->keys(), stored().keys);

    struct Theme {
        int segment;
        const char* title;
        int keyStyle;
    };
    // The segment index equals the stored keyStyle value. The order Dark, Classic, Modern makes
    // the second and third clicks each change the style from the one before.
    for (const Theme& t : {Theme{2, "Dark", 2}, Theme{1, "Classic", 1}, Theme{0, "Modern", 0}}) {
        later();
        EXPECT_EQ(panel.themePicker()->segment(t.segment)->text(), t.title);
        f.expectStep("Edit Annotation", [&] { QTest::mouseClick(panel.themePicker()->segment(t.segment), Qt::LeftButton); });
        EXPECT_EQ(stored().keyStyle, t.keyStyle);
    }

    testing::saveScreenshot(&inspector, "shortcut_inspector_custom");

    later();
    // Going back to Auto is not checked as a step. It only hides the keys group and keeps the
    // recorded keys.
    QTest::mouseClick(panel.modePicker()->segment(0), Qt::LeftButton);
    EXPECT_FALSE(panel.keysGroup()->isVisible());
    EXPECT_EQ(stored().keys.size(), 2u) << "Auto keeps the recorded keys";
}

TEST_F(AnnotationStylePanelsTest, ShortcutCaptureIsOneEdit) {
    // Needs a real X display, because the keys are sent as XTest events instead of Qt test events.
    KESTROVA_RUN_ON_X_DISPLAY();
    ShortcutPanel& panel = select<ShortcutPanel>(AnnotationType::keystroke,
                                                 [](Annotation& a) { a.keystrokeMode = KeystrokeMode::custom; });
    inspector.activateWindow();
    // Key events from the display server reach only the active window, so typing waits for
    // activation.
    ASSERT_TRUE(testing::waitUntil([&] { return QApplication::activeWindow() == &inspector; }));
    const int steps = f.stack.count();
    // Clicking the recorder starts a capture that ends once a key combination has been typed.
    QTest::mouseClick(panel.recorder(), Qt::LeftButton);
    ASSERT_TRUE(panel.recorder()->isRecording());
    testing::XTestDriver x;
    x.type({testing::keysym::shiftL}, 'k');
    // Allows up to two seconds for the typed keys to come back through the display server.
    ASSERT_TRUE(testing::waitUntil([&] { return !panel.recorder()->isRecording(); }, std::chrono::seconds(2)));
    EXPECT_EQ(f.stack.count(), steps + 1) << "one capture, one step";
    EXPECT_EQ(f.stack.undoText(), "Edit Annotation");
    // Shift+k is stored as the shift symbol followed by an upper-case K.
    EXPECT_EQ(stored().keys, (std::vector<QString>{QStringLiteral("⇧"), QStringLiteral("K")}));
    EXPECT_EQ(panel.recorder()->keys(), stored().keys);
    // The annotation was selected with no keys, so undoing the single capture step empties them
    // again.
    f.stack.undo();
    EXPECT_TRUE(stored().keys.empty());
}

}  // namespace
}  // namespace kestrova
