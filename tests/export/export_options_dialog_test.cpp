/*
 * Checks the export options dialog and the one-line summary of an ExportOptions value. The summary
 * test feeds three option sets straight to exportOptionsSummary. The dialog tests show the dialog,
 * drive it with real clicks and key presses, and read back its labels, its result and options().
 * They then pass the chosen options through applyExportOptions to see what reaches ExportSettings.
 */
#include "export/export_options_dialog.h"
#include "export/export_settings_factory.h"
#include "export/segmented_picker.h"
#include "records/export_options.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Clicks the picker's segment at index with the left button, so the change comes through the same
// mouse handling a user's click does.
void click(SegmentedPicker* picker, int index) { QTest::mouseClick(picker->segment(index), Qt::LeftButton); }

TEST(ExportOptionsSummaryTest, NamesTheChosenFormatAndItsSettings) {
    ExportOptions movie;
    movie.videoFrameRate = ExportFrameRate::fps60;
    movie.videoQuality = ExportQuality::high4K;
    movie.videoContainer = VideoContainer::mov;
    movie.videoCodec = VideoCodec::hevc;
    ExportOptions gif;
    gif.format = ExportFormat::gif;
    gif.gifFPS = 14.5;
    gif.gifQualityScale = 0.999;
    gif.gifLoop = GIFLoop::once;
    ExportOptions fromPreferences;
    fromPreferences.videoFrameRate = ExportFrameRate::fps15;
    fromPreferences.videoQuality = ExportQuality::medium1080p;

    // 14.5 FPS is shown as 15 and a 0.999 scale as 99%, so the rate is rounded while the
    // percentage is cut down; fromPreferences leaves container and codec at their defaults, MP4
    // and H.264.
    const std::vector<std::pair<ExportOptions, QString>> cases = {
        {movie, QStringLiteral("Video · 60 FPS · 4K (3840×2160) · MOV · HEVC (Smaller)")},
        {gif, QStringLiteral("GIF · 15 FPS · 99% · Once")},
        {fromPreferences, QStringLiteral("Video · 15 FPS · 1080p (1920×1080) · MP4 · H.264")},
    };
    for (const auto& [options, summary] : cases) EXPECT_EQ(exportOptionsSummary(options), summary);
}

TEST(ExportOptionsDialogTest, ClicksChooseAGifAndItsSettings) {
    ExportOptionsDialog dialog(ExportOptions{});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Default options open on a 30 FPS, original-size MP4 in H.264, with only the Video section
    // visible.
    EXPECT_TRUE(dialog.section("Video")->isVisible());
    EXPECT_FALSE(dialog.section("GIF")->isVisible());
    EXPECT_EQ(dialog.summaryLabel()->text(), QStringLiteral("Video · 30 FPS · Original · MP4 · H.264"));

    // The spy is made after the dialog is shown, so it counts only the changes the clicks and keys
    // below make.
    QSignalSpy changes(&dialog, &ExportOptionsDialog::optionsChanged);
    // Index 1 of the format picker is GIF: the Video section and the quality picker hide and the
    // GIF sliders show.
    click(dialog.formatPicker(), 1);
    EXPECT_FALSE(dialog.section("Video")->isVisible());
    EXPECT_TRUE(dialog.section("GIF")->isVisible());
    EXPECT_FALSE(dialog.qualityPicker()->isVisible());
    EXPECT_TRUE(dialog.gifQualitySlider()->isVisible());

    QTest::keyClick(dialog.gifQualitySlider(), Qt::Key_Left);  // one step: 0.01
    // Nine steps of 1 from the default 15 FPS give 24.
    for (int i = 0; i < 9; ++i) QTest::keyClick(dialog.gifFrameRateSlider(), Qt::Key_Right);
    click(dialog.loopPicker(), 1);
    EXPECT_EQ(dialog.gifQualityValue()->text(), QStringLiteral("99%"));
    EXPECT_EQ(dialog.gifFrameRateValue()->text(), QStringLiteral("24"));
    EXPECT_EQ(dialog.summaryLabel()->text(), QStringLiteral("GIF · 24 FPS · 99% · Once"));
    testing::saveScreenshot(&dialog, QStringLiteral("export_options_dialog_gif"));

    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "Return exports";
    const ExportOptions& chosen = dialog.options();
    EXPECT_EQ(chosen.format, ExportFormat::gif);
    EXPECT_DOUBLE_EQ(chosen.gifQualityScale, 0.99);
    EXPECT_DOUBLE_EQ(chosen.gifFPS, 24);
    EXPECT_EQ(chosen.gifLoop, GIFLoop::once);
    // One signal per change: the format click, one quality step, nine rate steps and the loop
    // click make 12, and the last one carries the accepted options.
    EXPECT_EQ(changes.size(), 12);
    EXPECT_EQ(changes.last().at(0).value<ExportOptions>(), chosen);

    ExportSettings settings;
    applyExportOptions(settings, chosen);
    // For a GIF, the rate and scale carry over, while neither a target size nor the source's size
    // is kept.
    EXPECT_EQ(settings.frameRate, 24);
    EXPECT_DOUBLE_EQ(settings.outputScale, 0.99);
    EXPECT_FALSE(settings.targetResolution);
    EXPECT_FALSE(settings.preserveSourceResolution);
}

TEST(ExportOptionsDialogTest, ClicksChooseAMovieAndCancelKeepsTheChoice) {
    ExportOptions fromPreferences;
    fromPreferences.videoFrameRate = ExportFrameRate::fps15;
    ExportOptionsDialog dialog(fromPreferences);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.frameRatePicker()->currentIndex(), -1) << "15 fps is not offered, and not replaced";
    EXPECT_EQ(dialog.summaryLabel()->text(), QStringLiteral("Video · 15 FPS · Original · MP4 · H.264"));

    QTest::keyClick(dialog.qualityPicker(), Qt::Key_Down);  // 4K
    QTest::keyClick(dialog.frameRatePicker(), Qt::Key_Down);
    QTest::keyClick(dialog.frameRatePicker(), Qt::Key_Down);  // 30 FPS
    click(dialog.containerPicker(), 1);
    click(dialog.codecPicker(), 1);
    EXPECT_EQ(dialog.summaryLabel()->text(), QStringLiteral("Video · 30 FPS · 4K (3840×2160) · MOV · HEVC (Smaller)"));
    testing::saveScreenshot(&dialog, QStringLiteral("export_options_dialog_video"));

    // Cancelling rejects the dialog, yet options() still holds what was clicked, and the test
    // applies those options below.
    QTest::keyClick(&dialog, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "Ctrl+Escape cancels";
    const ExportOptions& chosen = dialog.options();
    EXPECT_EQ(chosen.videoQuality, ExportQuality::high4K);
    EXPECT_EQ(chosen.videoFrameRate, ExportFrameRate::fps30);
    EXPECT_EQ(chosen.videoContainer, VideoContainer::mov);
    EXPECT_EQ(chosen.videoCodec, VideoCodec::hevc);

    ExportSettings settings;
    applyExportOptions(settings, chosen);
    // 4K maps to a 3840×2160 target, and the HEVC codec choice sets useHEVC.
    EXPECT_EQ(settings.targetResolution, QSize(3840, 2160));
    EXPECT_EQ(settings.frameRate, 30);
    EXPECT_EQ(settings.videoFileType, VideoContainer::mov);
    EXPECT_TRUE(settings.useHEVC);
}

TEST(ExportOptionsDialogTest, GifValuesOutOfRangeAreCorrectedOnceAGifIsChosen) {
    ExportOptions options;
    options.gifQualityScale = 1.3;
    options.gifFPS = 2;
    ExportOptionsDialog dialog(options);
    // The dialog is never shown here, and the codec click changes only the movie options.
    click(dialog.codecPicker(), 1);
    EXPECT_DOUBLE_EQ(dialog.options().gifQualityScale, 1.3) << "a movie's changes leave the GIF values alone";
    EXPECT_DOUBLE_EQ(dialog.options().gifFPS, 2);

    // Choosing GIF pulls 1.3 down to 1.0 and raises 2 FPS to 5, the dialog's own bounds; these
    // differ from sanitizedGifFrameRate's floor of 1.
    click(dialog.formatPicker(), 1);
    EXPECT_DOUBLE_EQ(dialog.options().gifQualityScale, 1.0);
    EXPECT_DOUBLE_EQ(dialog.options().gifFPS, 5);
    EXPECT_EQ(dialog.summaryLabel()->text(), QStringLiteral("GIF · 5 FPS · 100% · Infinite"));
}

}  // namespace
}  // namespace kestrova
