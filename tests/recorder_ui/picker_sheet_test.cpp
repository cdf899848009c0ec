/*
 * Tests the source picker sheet and its helpers. displayIDForApplication picks a display for an
 * application from its windows, working in root pixel coordinates. PickerFixture seeds the shared
 * AppState with two displays, no windows or apps, no selected source and the original aspect
 * ratio. Each sheet is built with the fixture's selected optional and a callback that appends to
 * confirmed. The tests drive the sheet's mode, pending source, region rect and confirm button,
 * check the row helpers' texts and picture sizes, and check that thumbnails are captured off the
 * main thread. AppState is shared across tests, so a test that changes settings sets them back.
 */
#include "recorder_ui/screen_thumbnail.h"
#include "recorder_ui/source_option_rows.h"
#include "recorder_ui/source_picker_sheet.h"
#include "records/app_state.h"
#include "support/test_environment.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

// The last field is true only for id 1, which sets display 1 apart from the others.
platform::DisplayInfo display(uint32_t id, QRect frame) { return platform::DisplayInfo{id, QStringLiteral("D"), frame, id == 1}; }

// Only the id, frame, title and owning application are set. The owner's pid is what
// displayIDForApplication matches on.
platform::ShareableWindow window(uint32_t id, int32_t pid, QRectF frame) {
    platform::ShareableWindow w;
    w.windowID = id;
    w.frame = frame;
    w.title = QStringLiteral("W");
    w.owningApplication = platform::ShareableApplication{pid, QStringLiteral("app"), QStringLiteral("App")};
    return w;
}

TEST(PickerApplicationDisplay, TheLargestWindowPartWinsInRootPixels) {
    // Two displays side by side; the second lies right of the first in root pixels.
    const std::vector<platform::DisplayInfo> screens{display(1, QRect(0, 0, 1920, 1080)),
                                                     display(2, QRect(1920, 0, 2560, 1440))};
    // A small window on the first display and a large one on the second.
    const std::vector<platform::ShareableWindow> windows{window(10, 42, QRectF(100, 100, 300, 200)),
                                                         window(11, 42, QRectF(2200, 200, 1200, 800)),
                                                         window(12, 7, QRectF(0, 0, 1920, 1080))};
    // For pid 42, window 10 covers 300x200 = 60000 px on display 1. Window 11 spans 2200..3400 by
    // 200..1000, wholly inside display 2 (1920..4480 by 0..1440), for 960000 px, so display 2
    // wins. Window 12 belongs to pid 7 and is ignored.
    EXPECT_EQ(displayIDForApplication(42, screens, windows), 2u);
    // A window lower on the second display than the first display is tall.
    EXPECT_EQ(displayIDForApplication(43, screens, {window(13, 43, QRectF(2000, 1200, 400, 200))}), 2u);
    // Scores are the largest single window, not a sum.
    EXPECT_EQ(displayIDForApplication(44, screens,
                                      {window(14, 44, QRectF(0, 0, 500, 500)), window(15, 44, QRectF(500, 500, 500, 500)),
                                       window(16, 44, QRectF(2000, 0, 600, 600))}),
              2u);
    // No window, or none on a listed display: the first display.
    EXPECT_EQ(displayIDForApplication(99, screens, windows), 1u);
    // At (-900, -900) with a size of 100 the window overlaps no display, so the result falls back
    // to display 1.
    EXPECT_EQ(displayIDForApplication(45, screens, {window(17, 45, QRectF(-900, -900, 100, 100))}), 1u);
}

struct PickerFixture : ::testing::Test {
    testing::ScopedXdgHome home;
    // Handed to every sheet. After a confirm, it is expected to equal the confirmed source.
    std::optional<CaptureSource> selected;
    std::vector<CaptureSource> confirmed;

    PickerFixture() {
        AppState& state = AppState::shared();
        // Display 2 is portrait, 1080x1920, so the region tests see displays of different shapes.
        state.setAvailableScreens({display(1, QRect(0, 0, 1920, 1080)), display(2, QRect(1920, 0, 1080, 1920))});
        state.setAvailableWindows({});
        state.setAvailableApps({});
        state.setSelectedSource(std::nullopt);
        setRatio(CaptureAspectRatio::original);
    }
    // Copies the settings, changes one field and writes the copy back. A sheet that is already
    // open reacts to this too, as the region test shows.
    static void setRatio(CaptureAspectRatio ratio) {
        RecordingSettings settings = AppState::shared().settings();
        settings.captureAspectRatio = ratio;
        AppState::shared().setSettings(settings);
    }
    std::unique_ptr<SourcePickerSheet> open() {
        // The callback captures this, so a sheet must not outlive its fixture. Each test lets the
        // returned unique_ptr go before the fixture ends.
        return std::make_unique<SourcePickerSheet>(selected, [this](CaptureSource source) { confirmed.push_back(source); });
    }
};

TEST_F(PickerFixture, OpensOnTheFirstDisplayAndConfirmsIt) {
    auto sheet = open();
    EXPECT_EQ(sheet->mode(), SourcePickerMode::screen);
    ASSERT_TRUE(sheet->pendingSource());
    EXPECT_EQ(sheet->pendingSource()->as<CaptureSource::Screen>()->display.id, 1u);
    EXPECT_EQ(sheet->regionDisplayID(), 1u);
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Share"));
    // Switching to device mode changes only the button text. The pending screen choice survives,
    // which the click below confirms.
    sheet->setMode(SourcePickerMode::device);
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Prepare"));
    // Switching tabs keeps the choice.
    sheet->confirmButton()->click();
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_TRUE(confirmed[0].as<CaptureSource::Screen>());
    // Confirming both calls the callback and writes the chosen source back into selected.
    EXPECT_EQ(selected, confirmed[0]);
}

// The Device tab speaks of this computer, not of another one's.
TEST_F(PickerFixture, TheDeviceTabNamesThisComputer) {
    RecordingSettings settings = AppState::shared().settings();
    settings.dualRecordingEnabled = true;
    AppState::shared().setSettings(settings);
    auto sheet = open();
    sheet->setMode(SourcePickerMode::device);
    sheet->setPendingSource(CaptureSource::iosDevice(QStringLiteral("id"), QStringLiteral("Ada's iPhone")));
    // Builds the content at once, so the labels and checkboxes read below already exist.
    sheet->rebuildNow();
    sheet->resize(560, 720);
    sheet->show();
    QStringList texts;
    for (const QLabel* label : sheet->content()->findChildren<QLabel*>()) texts << label->text();
    for (const QCheckBox* box : sheet->content()->findChildren<QCheckBox*>()) texts << box->text();
    const QString all = texts.join('\n');
    for (const char* shown : {"If you use a docking station and you don’t see your device, try connecting it directly "
                              "to this computer.",
                              "Also record this computer’s screen",
                              "Record this computer’s screen simultaneously. In editor, iOS will appear as "
                              "picture-in-picture overlay.",
                              "Select Computer Screen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown << "\n" << all.toStdString();
    // No shown text may mention "Mac".
    EXPECT_FALSE(all.contains(QStringLiteral("Mac"))) << all.toStdString();
    testing::saveScreenshot(sheet.get(), QStringLiteral("picker_device_tab"));
    // Every check above is an EXPECT, so this restore always runs and later tests see dual
    // recording off.
    settings.dualRecordingEnabled = false;
    AppState::shared().setSettings(settings);
}

TEST_F(PickerFixture, NothingToChooseKeepsConfirmDisabled) {
    // With no screens there is nothing to pend, so Confirm stays disabled and a direct
    // confirmSelection call confirms nothing.
    AppState::shared().setAvailableScreens({});
    auto sheet = open();
    EXPECT_FALSE(sheet->pendingSource());
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    sheet->confirmSelection();
    EXPECT_TRUE(confirmed.empty());
}

TEST_F(PickerFixture, TheAspectLockCropsInDisplayPixels) {
    // 16:9 on a 16:9 display is the full default region; 4:3 narrows it.
    const std::pair<CaptureAspectRatio, double> cases[] = {
        {CaptureAspectRatio::ratio16x9, 16.0 / 9.0}, {CaptureAspectRatio::ratio4x3, 4.0 / 3.0},
        {CaptureAspectRatio::ratio9x16, 9.0 / 16.0}, {CaptureAspectRatio::ratio1x1, 1.0}};
    for (const auto& [ratio, value] : cases) {
        setRatio(ratio);
        auto sheet = open();
        const QRectF r = sheet->regionRect();
        // The rect is normalized, so its pixel aspect on the 1920x1080 display is width * 1920 /
        // (height * 1080). For 16:9, the normalized width and height are therefore equal.
        EXPECT_NEAR(r.width() * 1920 / (r.height() * 1080), value, 1e-9) << int(ratio);
        EXPECT_NEAR(r.center().x(), 0.5, 1e-9);
        EXPECT_NEAR(r.center().y(), 0.5, 1e-9);
    }
    setRatio(CaptureAspectRatio::original);
    // The original ratio keeps the default region: a 0.1 inset on every side.
    EXPECT_EQ(open()->regionRect(), QRectF(0.1, 0.1, 0.8, 0.8));
}

TEST_F(PickerFixture, APendingRegionIsOfferedAgain) {
    const CaptureSource region = CaptureSource::region(2, QRectF(0.2, 0.3, 0.4, 0.25));
    // A region passed in through selected is restored as the pending source, with its display and
    // rect.
    selected = region;
    auto sheet = open();
    EXPECT_EQ(sheet->pendingSource(), region);
    EXPECT_EQ(sheet->regionDisplayID(), 2u);
    EXPECT_EQ(sheet->regionRect(), QRectF(0.2, 0.3, 0.4, 0.25));
    sheet->confirmSelection();
    EXPECT_EQ(confirmed.at(0), region);
}

TEST_F(PickerFixture, AreaCallbacksMoveTheRegionBetweenDisplays) {
    auto sheet = open();
    sheet->setMode(SourcePickerMode::region);
    sheet->rebuildNow();
    const QList<RegionOptionRow*> rows = sheet->content()->findChildren<RegionOptionRow*>();
    // One row per display. Only the row of the pending display, display 1, shows the overlay.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0]->overlay());
    EXPECT_FALSE(rows[1]->overlay());
    // The portrait display fits a height of 270, so it is 270 * 1080 / 1920 = 151.875 wide.
    EXPECT_EQ(RegionOptionRow::pictureSize(1080, 1920), QSizeF(270 * 1080.0 / 1920, 270));

    rows[1]->selectButton()->click();
    // Choosing display 2's row moves the region there with the default 0.1 inset rect.
    EXPECT_EQ(sheet->pendingSource(), CaptureSource::region(2, QRectF(0.1, 0.1, 0.8, 0.8)));
    // The first argument is a display id. Passing 1 moves the region back to display 1 with the
    // new rect.
    sheet->changeRegionRect(1, QRectF(0.5, 0.5, 0.2, 0.2));
    EXPECT_EQ(sheet->regionDisplayID(), 1u);
    EXPECT_EQ(sheet->pendingSource(), CaptureSource::region(1, QRectF(0.5, 0.5, 0.2, 0.2)));
    // A ratio set while the sheet is open re-crops the pending region.
    setRatio(CaptureAspectRatio::ratio16x9);
    const auto* region = sheet->pendingSource()->as<CaptureSource::Region>();
    ASSERT_TRUE(region);
    // The re-crop uses display 1's 1920x1080 pixels, so the aspect check uses those numbers.
    EXPECT_NEAR(region->normalizedRect.width() * 1920 / (region->normalizedRect.height() * 1080), 16.0 / 9.0, 1e-9);
}

TEST(PickerRows, TextsOfDevicesAndPictureSizes) {
    CaptureDevice device;
    device.localizedName = QStringLiteral("IPAD Pro");
    // A name in capitals still counts as an iPad here.
    EXPECT_TRUE(deviceLooksLikeIPad(device));
    // Without a manufacturer or model the subtitle is "External Device". A manufacturer alone is
    // shown as is, and a manufacturer plus a model are joined with " • ".
    EXPECT_EQ(deviceSubtitle(device), QStringLiteral("External Device"));
    device.manufacturer = QStringLiteral("Apple");
    EXPECT_EQ(deviceSubtitle(device), QStringLiteral("Apple"));
    device.modelId = QStringLiteral("iPad8,1");
    EXPECT_EQ(deviceSubtitle(device), QStringLiteral("Apple • iPad8,1"));
    device.localizedName = QStringLiteral("Ada's iPhone");
    EXPECT_FALSE(deviceLooksLikeIPad(device));
    // Pictures fit a 480x270 box. 1920x1080 fills it exactly. 1440x900 is height-bound: 1440 / 900
    // * 270 = 432. 3840x1080 is width-bound: 480 * 1080 / 3840 = 135.
    EXPECT_EQ(RegionOptionRow::pictureSize(1920, 1080), QSizeF(480, 270));
    EXPECT_EQ(RegionOptionRow::pictureSize(1440, 900), QSizeF(432, 270));
    EXPECT_EQ(RegionOptionRow::pictureSize(3840, 1080), QSizeF(480, 135));
    CaptureWindow untitled;
    WindowOptionRow row(untitled, std::nullopt, false, {});
    // A default CaptureWindow has no title, so the row says "Untitled" and leaves its subtitle
    // empty.
    EXPECT_EQ(row.title(), QStringLiteral("Untitled"));
    EXPECT_EQ(row.subtitle(), QString());
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(PickerThumbnail, ArrivesOffTheMainThreadAndNeverReachesAGoneView) {
    std::atomic<int> captures{0};
    std::atomic<bool> onMainThread{false};
    // The capturer is a static hook shared by every ScreenThumbnail, so the test sets it here and
    // clears it at the end.
    ScreenThumbnail::setCapturer([&](uint32_t) {
        ++captures;
        // Overwritten on each call, so the final value reflects the last capture's thread.
        onMainThread = QThread::currentThread() == qApp->thread();
        // The 100 ms sleep keeps the first capture running while its view is being deleted.
        QThread::msleep(100);
        QImage image(32, 18, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    });
    auto* gone = new ScreenThumbnail(1);
    gone->show();
    // The deleted view's capture still runs (captures reaches 2), but its image must never be
    // delivered.
    delete gone;
    ScreenThumbnail shown(1);
    int arrivals = 0;
    QObject::connect(&shown, &ScreenThumbnail::imageChanged, [&] { ++arrivals; });
    shown.resize(280, 176);
    shown.show();
    EXPECT_TRUE(shown.image().isNull());
    ASSERT_TRUE(testing::waitUntil([&] { return !shown.image().isNull(); }));
    testing::spinEventLoop(std::chrono::milliseconds(200));
    // Two captures, one per view, but imageChanged fires only for the view that still exists.
    EXPECT_EQ(captures, 2);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(shown.image().size(), QSize(32, 18));
    // Clears the hook so later tests get the default capturer.
    ScreenThumbnail::setCapturer({});
}

}  // namespace
}  // namespace kestrova
