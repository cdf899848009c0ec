/*
 * Checks formatTime on a table of second counts: each prints as minutes, two-digit seconds and one
 * tenth, cut toward zero, and NaN or infinity print a dash.
 */
#include "editor/model/editor_time_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrova {
namespace {

TEST(EditorTimeFormatTest, MinutesSecondsAndTenthsCutTowardZero) {
    // 1.75 cuts to 0:01.7, yet 8 less 1e-12 still reads 0:08.0.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00.0"},       {1.25, "0:01.2"},  {3.0, "0:03.0"},   {1.75, "0:01.7"},     {75.5, "1:15.5"},
        {1.2, "0:01.2"},     {0.3, "0:00.3"},   {59.99, "0:59.9"}, {3600, "60:00.0"},    {8.0 - 1e-12, "0:08.0"},
        {std::numeric_limits<double>::quiet_NaN(), "—"},           {std::numeric_limits<double>::infinity(), "—"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(formatTime(seconds), QString::fromUtf8(text)) << seconds;
}

}  // namespace
}  // namespace kestrova
