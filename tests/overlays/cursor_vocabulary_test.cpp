/*
 * Checks that cursor styles and click effects parse only their exact stored texts, show their own
 * display labels and list their cases in a fixed order, and that a new renderer keeps its config
 * and reports no click yet.
 */
#include "overlays/cursor_renderer.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(CursorVocabulary, StoredTextsLabelsAndOrder) {
    EXPECT_EQ(enumFromText<CursorStyle>("Pointer"), CursorStyle::pointer);
    EXPECT_EQ(cursorStyleDisplayName(CursorStyle::pointer), "Hand");
    EXPECT_EQ(cursorStyleDisplayName(CursorStyle::bigArrow), "Big Arrow");
    EXPECT_EQ(cursorStyleDisplayName(CursorStyle::automatic), "Auto");
    EXPECT_EQ(enumFromText<CursorClickEffect>("Highlight"), CursorClickEffect::ring);
    // A display label ("Hand"), a case name ("Ring"), other casing, a trailing space or an empty
    // string must all fail to parse: only the stored text is accepted.
    for (const char* text : {"Hand", "arrow", "Arrow ", "Ring", ""}) {
        EXPECT_FALSE(enumFromText<CursorStyle>(text)) << text;
        EXPECT_FALSE(enumFromText<CursorClickEffect>(text)) << text;
    }
    // The first and last cases pin the order that lists are built in.
    EXPECT_EQ(enumCases<CursorStyle>().front(), CursorStyle::automatic);
    EXPECT_EQ(enumCases<CursorStyle>().back(), CursorStyle::hidden);
    EXPECT_EQ(enumCases<CursorClickEffect>().front(), CursorClickEffect::none);
    EXPECT_EQ(enumCases<CursorClickEffect>().back(), CursorClickEffect::flash);
}

TEST(CursorVocabulary, ARendererStartsWithNoRecentClick) {
    const CursorRenderer renderer({CursorStyle::beaconArrow, 1.5, CursorClickEffect::echo, QColor(Qt::red)});
    EXPECT_EQ(renderer.lastClickTime(), -999.0);
    EXPECT_EQ(renderer.lastClickPosition(), QPointF(0, 0));
    EXPECT_EQ(renderer.config().style, CursorStyle::beaconArrow);
}

}  // namespace
}  // namespace kestrova
