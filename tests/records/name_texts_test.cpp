/*
 * Checks the two text helpers used in names: fileDateStamp writes an instant in a given time zone
 * as hyphen-separated date and 24-hour time, whatever the default locale, and
 * displayNameForDisplayID names a display, falling back to its number.
 */
#include "platform/screen/display_list.h"
#include "records/display_name.h"
#include "records/file_date_stamp.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace kestrova;

TEST(FileDateStamp, FormatsTheInstantInTheGivenZoneWith24HourClock) {
    const QDateTime instant(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);
    EXPECT_EQ(fileDateStamp(instant, QTimeZone::utc()), "2025-03-01 14-05-09");
    // 14:05:09 UTC is 23:05:09 in Tokyo at UTC+9 and 06:05:09 in Los Angeles at UTC-8 on this
    // date.
    EXPECT_EQ(fileDateStamp(instant, QTimeZone("Asia/Tokyo")), "2025-03-01 23-05-09");
    EXPECT_EQ(fileDateStamp(instant, QTimeZone("America/Los_Angeles")), "2025-03-01 06-05-09");
    EXPECT_EQ(fileDateStamp(QDateTime(QDate(2025, 3, 1), QTime(0, 0, 1), Qt::UTC), QTimeZone::utc()),
              "2025-03-01 00-00-01");

    // The saved default is restored afterwards so that later tests do not run under the Arabic
    // locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));  // localised digits must not leak in
    EXPECT_EQ(fileDateStamp(instant, QTimeZone::utc()), "2025-03-01 14-05-09");
    QLocale::setDefault(saved);
}

TEST(DisplayName, NamesConnectedDisplaysAndFallsBackToTheNumber) {
    // An id that no display has gives the numeric fallback, which needs no display server and so
    // runs before the skip.
    EXPECT_EQ(displayNameForDisplayID(4123456789u), "Display 4123456789");
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under scripts/test-session)";
    const auto displays = platform::listDisplays();
    ASSERT_FALSE(displays.empty());
    // Under X, the first listed display's id must map back to the name that the display list
    // reports.
    EXPECT_EQ(displayNameForDisplayID(displays.front().id), displays.front().name);
}
