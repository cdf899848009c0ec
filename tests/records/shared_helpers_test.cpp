/*
 * Tests the shared recording helpers: centred cropping to an aspect ratio, the JSON form of
 * VideoCropRegion, the date stamp used in file names, display naming and window sizing. Crop
 * regions are fractions of the source size, compared within 1e-12. The display test skips when no
 * X display is set, and the window test uses the primary screen of the running application.
 */
#include "records/shared_helpers.h"
#include "records/video_crop_region.h"

#include "platform/screen/display_list.h"
#include "support/test_environment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace kestrova;

// Worked case: 1920 × 1080 to 9:16 keeps the full height and 1080 × 9/16 = 607.5 px of width,
// 607.5 / 1920 = 0.31640625, centred at x = (1 − 0.31640625) / 2 = 0.341796875. For 2000 × 100 to
// 1:1 the width 0.05 is raised to 0.1, but x stays (1 − 0.05) / 2 = 0.475. A ratio within about
// 1e-4 of the source's, or a zero size or ratio, gives the whole frame.
TEST(CenteredCrop, CropsToTheTargetRatioAroundTheCentre) {
    struct Case {
        double width, height, ratio;
        VideoCropRegion expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {1920, 1080, 9.0 / 16.0, {0.341796875, 0, 0.31640625, 1}, "landscape to portrait"},
        {1920, 1080, 16.0 / 9.0, {0, 0, 1, 1}, "same ratio"},
        {1920, 1080, 16.0 / 9.0 + 0.00009, {0, 0, 1, 1}, "within tolerance"},
        {1080, 1920, 1.0, {0, 0.21875, 1, 0.5625}, "portrait to square"},
        {2000, 100, 1.0, {0.475, 0, 0.1, 1}, "twenty times narrower: clamped, offset unclamped"},
        {100, 2000, 1.0, {0, 0.475, 1, 0.1}, "twenty times flatter"},
        {1920, 0, 1.0, {0, 0, 1, 1}, "zero height"},
        {0, 1080, 1.0, {0, 0, 1, 1}, "zero width"},
        {1920, 1080, -1.0, {0, 0, 1, 1}, "negative ratio"},
        {1920, 1080, 0.0, {0, 0, 1, 1}, "zero ratio"},
    };
    for (const auto& c : cases) {
        const auto crop = centeredCrop(c.width, c.height, c.ratio);
        EXPECT_NEAR(crop.x, c.expected.x, 1e-12) << c.what;
        EXPECT_NEAR(crop.y, c.expected.y, 1e-12) << c.what;
        EXPECT_NEAR(crop.width, c.expected.width, 1e-12) << c.what;
        EXPECT_NEAR(crop.height, c.expected.height, 1e-12) << c.what;
    }
    // These values are exact binary fractions, so equality holds here without a tolerance.
    EXPECT_EQ(centeredCrop(1920, 1080, 9.0 / 16.0), (VideoCropRegion{0.341796875, 0, 0.31640625, 1}));
}

// Keys come out in x, y, width, height order with whole numbers printed without decimals; all four
// keys are required and must be numbers, so a missing height or the text "1" throws JsonError.
TEST(VideoCropRegion, StoredAsAnObjectOfFourRequiredNumbers) {
    const VideoCropRegion region{0.25, 0, 0.5, 1};
    const auto text = platform::encodeRecord(region, platform::JsonKeyOrder::insertion);
    EXPECT_EQ(text, "{\n  \"x\" : 0.25,\n  \"y\" : 0,\n  \"width\" : 0.5,\n  \"height\" : 1\n}");
    EXPECT_EQ(platform::decodeRecord<VideoCropRegion>(text), region);
    EXPECT_THROW(platform::decodeRecord<VideoCropRegion>(R"({"x":0,"y":0,"width":1})"), platform::JsonError);
    EXPECT_THROW(platform::decodeRecord<VideoCropRegion>(R"({"x":0,"y":0,"width":1,"height":"1"})"),
                 platform::JsonError);
}

TEST(FileDateStamp, FormatsTheInstantInTheGivenZoneWith24HourClock) {
    // On this date Tokyo is UTC+9 and Los Angeles UTC−8, giving 23-05-09 and 06-05-09; hyphens
    // stand in for the colons of the time.
    const QDateTime instant(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);
    EXPECT_EQ(fileDateStamp(instant, QTimeZone::utc()), "2025-03-01 14-05-09");
    EXPECT_EQ(fileDateStamp(instant, QTimeZone("Asia/Tokyo")), "2025-03-01 23-05-09");
    EXPECT_EQ(fileDateStamp(instant, QTimeZone("America/Los_Angeles")), "2025-03-01 06-05-09");
    EXPECT_EQ(fileDateStamp(QDateTime(QDate(2025, 3, 1), QTime(0, 0, 1), Qt::UTC), QTimeZone::utc()),
              "2025-03-01 00-00-01");

    const QLocale saved;
    // The default locale is restored afterwards, so later tests format with the locale they
    // started with.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));  // localised digits must not leak in
    EXPECT_EQ(fileDateStamp(instant, QTimeZone::utc()), "2025-03-01 14-05-09");
    QLocale::setDefault(saved);
}

TEST(DisplayName, NamesConnectedDisplaysAndFallsBackToTheNumber) {
    // An id with no connected display is named "Display " plus the number; this check comes before
    // the skip, so it also runs without a display.
    EXPECT_EQ(displayNameForDisplayID(4123456789u), "Display 4123456789");
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under scripts/test-session)";
    const auto displays = platform::listDisplays();
    ASSERT_FALSE(displays.empty());
    EXPECT_EQ(displayNameForDisplayID(displays.front().id), displays.front().name);
}

// Without the flag the frame geometry is set at once; with it the change is only awaited with
// waitUntil; a full-screen window keeps its geometry.
TEST(FillVisibleFrame, FillsTheAvailableScreenAreaUnlessFullScreen) {
    QWidget window;
    window.setGeometry(10, 10, 200, 100);
    window.show();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    fillVisibleFrame(&window, false);
    EXPECT_EQ(window.frameGeometry(), available);

    window.setGeometry(10, 10, 200, 100);
    fillVisibleFrame(&window, true);
    EXPECT_TRUE(kestrova::testing::waitUntil([&] { return window.frameGeometry() == available; }));

    QWidget fullScreen;
    fullScreen.showFullScreen();
    const QRect before = fullScreen.geometry();
    fillVisibleFrame(&fullScreen, false);
    EXPECT_EQ(fullScreen.geometry(), before);
}
