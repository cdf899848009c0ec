/*
 * Checks centeredCrop and the JSON form of VideoCropRegion through platform::writeJson and
 * readJson from json_record.h. Regions are fractions of the source size, and the crop results are
 * compared within 1e-12.
 */
#include "records/video_crop_region.h"

#include "platform/core/json_record.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrova;

TEST(CenteredCrop, CropsToTheTargetRatioAroundTheCentre) {
    struct Case {
        double width, height, ratio;
        VideoCropRegion expected;
        const char* what;
    };
    // E.g. 1080 × 1920 to 1:1 keeps the full width and 1080 / 1920 = 0.5625 of the height, centred
    // at y = (1 − 0.5625) / 2 = 0.21875.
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

// writeJson with insertion order prints x, y, width, height, indented, with " : " separators;
// readJson needs all four keys as numbers and throws JsonError otherwise.
TEST(VideoCropRegion, StoredAsAnObjectOfFourRequiredNumbers) {
    const VideoCropRegion region{0.25, 0, 0.5, 1};
    const auto text = platform::writeJson(region, platform::JsonKeyOrder::insertion);
    EXPECT_EQ(text, "{\n  \"x\" : 0.25,\n  \"y\" : 0,\n  \"width\" : 0.5,\n  \"height\" : 1\n}");
    EXPECT_EQ(platform::readJson<VideoCropRegion>(text), region);
    EXPECT_THROW(platform::readJson<VideoCropRegion>(R"({"x":0,"y":0,"width":1})"), platform::JsonError);
    EXPECT_THROW(platform::readJson<VideoCropRegion>(R"({"x":0,"y":0,"width":1,"height":"1"})"),
                 platform::JsonError);
}
