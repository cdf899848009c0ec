/*
 * Tests evaluateKeyframes on zoom, spotlight and camera keyframes. An empty list gives no value
 * and a single key holds at every time. Times outside the keys clamp to the nearest end key, and
 * between two neighbours in time the value is blended, shaped by the earlier key's easing. The
 * last test contrasts the equality rules of EditSegment and ZoomKeyframe.
 */
#include "project/edit_segment.h"
#include "project/keyframes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

// Each call makes a fresh id and centres the zoom at (0.5, 0.5), so the tests differ only in time,
// level and easing.
ZoomKeyframe zoomKey(double time, double level, KeyframeEasing easing = KeyframeEasing::linear) {
    return ZoomKeyframe{QUuid::createUuid(), time, level, 0.5, 0.5, easing};
}

TEST(Keyframes, EmptyListHasNoValueAndOneKeyHoldsEverywhere) {
    EXPECT_FALSE(evaluateKeyframes(std::vector<ZoomKeyframe>{}, 1.0));
    const std::vector<ZoomKeyframe> one{zoomKey(2, 3)};
    // A time that is not a number must not reach past the one key.
    for (double t : {0.0, 2.0, 9.0, std::nan("")}) EXPECT_DOUBLE_EQ(evaluateKeyframes(one, t)->zoomLevel, 3);
}

TEST(Keyframes, EasingOfTheEarlierKeyShapesTheSpan) {
    struct Case {
        KeyframeEasing easing;
        double expected;
    };
    // t = 1 lies halfway through the span 0..2, at progress 0.5. Linear gives 1 + 0.5 = 1.5, and
    // easeInOut is symmetric, so it also gives 1.5. easeOut is already 0.875 of the way there,
    // giving 1.875.
    for (const Case& c : {Case{KeyframeEasing::linear, 1.5}, Case{KeyframeEasing::easeInOut, 1.5},
                          Case{KeyframeEasing::easeOut, 1.875}}) {
        // The last key's easing is never used.
        const std::vector<ZoomKeyframe> keys{zoomKey(0, 1, c.easing), zoomKey(2, 2, KeyframeEasing::easeOut)};
        EXPECT_DOUBLE_EQ(evaluateKeyframes(keys, 1.0)->zoomLevel, c.expected) << enumText(c.easing).toStdString();
    }
    const std::vector<ZoomKeyframe> keys{zoomKey(0, 1, KeyframeEasing::easeInOut), zoomKey(2, 2)};
    // At t = 0.5 the progress is 0.25, and easeInOut gives p²(3 − 2p) = 0.0625 × 2.5 = 0.15625, so
    // the level is 1.15625.
    EXPECT_DOUBLE_EQ(evaluateKeyframes(keys, 0.5)->zoomLevel, 1 + 0.25 * 0.25 * (3 - 0.5));
}

TEST(Keyframes, KeysAreTakenInTimeOrderWithoutReorderingTheList) {
    // Listed out of time order. -1 is before the earliest key (level 1), 3 falls midway between
    // times 2 and 4 (levels 3 and 5, giving 4), and 10 is past the last key (level 5).
    const std::vector<ZoomKeyframe> keys{zoomKey(4, 5), zoomKey(0, 1), zoomKey(2, 3)};
    EXPECT_DOUBLE_EQ(evaluateKeyframes(keys, -1)->zoomLevel, 1);
    EXPECT_DOUBLE_EQ(evaluateKeyframes(keys, 3)->zoomLevel, 4);
    EXPECT_DOUBLE_EQ(evaluateKeyframes(keys, 10)->zoomLevel, 5);
    EXPECT_DOUBLE_EQ(keys[0].time, 4);
}

TEST(Keyframes, EqualTimesEndOneSpanAndStartTheNext) {
    // Two keys share time 2. At exactly 2 the earlier-listed key's level 2 holds. At 3 the span
    // runs from the level-7 key at 2 to the level-9 key at 4, giving 8.
    const std::vector<ZoomKeyframe> keys{zoomKey(0, 1), zoomKey(2, 2), zoomKey(2, 7), zoomKey(4, 9)};
    EXPECT_DOUBLE_EQ(evaluateKeyframes(keys, 2.0)->zoomLevel, 2);
    EXPECT_DOUBLE_EQ(evaluateKeyframes(keys, 3.0)->zoomLevel, 8);
}

TEST(Keyframes, SpansShorterThanTheToleranceAreFlooredAtIt) {
    // The span is 0.00005 long, shorter than a 0.0001 tolerance. The tolerance is used as the
    // divisor, so halfway in time gives progress 0.25, not 0.5.
    const std::vector<SpotlightKeyframe> keys{{QUuid::createUuid(), 1.0, 0, 0, KeyframeEasing::linear},
                                              {QUuid::createUuid(), 1.00005, 100, 1, KeyframeEasing::linear}};
    const auto value = evaluateKeyframes(keys, 1.000025);
    ASSERT_TRUE(value);
    EXPECT_NEAR(value->radius, 25, 1e-6);  // 0.000025 / 0.0001, not / 0.00005
}

TEST(Keyframes, CameraKeysBlendPositionAndSize) {
    const std::vector<CameraKeyframe> keys{
        {QUuid::createUuid(), 0, QPointF(0, 0), QSizeF(100, 50), KeyframeEasing::linear},
        {QUuid::createUuid(), 1, QPointF(1, 0.5), QSizeF(200, 150), KeyframeEasing::linear}};
    // At t = 0.5 of a linear span, both fields blend halfway: the position goes (0,0)→(1,0.5) and
    // the size goes (100,50)→(200,150).
    const auto value = evaluateKeyframes(keys, 0.5);
    EXPECT_EQ(value->position, QPointF(0.5, 0.25));
    EXPECT_EQ(value->size, QSizeF(150, 100));
}

// A copy of a segment with a different zoomLevel still compares equal, while a keyframe copy that
// differs only in easing does not.
TEST(ValueRecords, EqualityRulesDifferByRecord) {
    EditSegment segment{QUuid::createUuid()};
    EditSegment edited = segment;
    edited.zoomLevel = 4;
    EXPECT_EQ(edited, segment);

    ZoomKeyframe key = zoomKey(1, 2, KeyframeEasing::linear);
    ZoomKeyframe eased = key;
    eased.easing = KeyframeEasing::easeOut;
    EXPECT_NE(eased, key);
}

}  // namespace
}  // namespace kestrova
