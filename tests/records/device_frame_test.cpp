/*
 * Tests the device-frame geometry that wraps a screen of a given width and height in a bezel, the
 * fit of such a screen into an available area, the frame recommended for a video's shape, and the
 * stored texts and colour tones. The expected sizes follow width × (width factor, aspect + height
 * addition), where the aspect is height over width.
 */
#include "records/device_frame.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(DeviceFrame, FrameSizesFollowTheBezelFactors) {
    // For the iPhone 17 Pro, 1000 × 1.064 is the width and 1000 × (2 + 0.044) = 2044 is the
    // height.
    EXPECT_EQ(frameSize(DeviceFrameType::iphone17Pro, 1000, 2000), QSizeF(1000 * (1.054 + 0.01), 2044));
    EXPECT_DOUBLE_EQ(frameSize(DeviceFrameType::iphone17Pro, 1000, 2000).width(), 1064);
    // The iPad Pro 13 uses factors 1.03 and aspect + 0.042, so 1000 × 1300 gives 1030 × 1342.
    const QSizeF ipad = frameSize(DeviceFrameType::ipadPro13, 1000, 1300);
    EXPECT_DOUBLE_EQ(ipad.width(), 1030);
    EXPECT_DOUBLE_EQ(ipad.height(), 1342);
    // Without a frame the size is unchanged.
    EXPECT_EQ(frameSize(DeviceFrameType::none, 640, 480), QSizeF(640, 480));
    // The Air's width factor is one unit in the last place below 1.05.
    EXPECT_EQ(frameSize(DeviceFrameType::iphoneAir, 1, 2).width(), 1.0499999999999998);
    // Both comparisons are exact, so a factor rounded up to 1.05 would fail them.
    EXPECT_LT(frameSize(DeviceFrameType::iphoneAir, 1, 2).width(), 1.05);
    // A width of 1 or less takes the height as the aspect itself.
    EXPECT_DOUBLE_EQ(frameSize(DeviceFrameType::ipadMini, 1, 1.5).height(), 1.5 + 0.04 + 0.01);
    // Width 0.5 with height 1.5 takes 1.5 as the aspect, not 3, and the height is then scaled by
    // 0.5.
    EXPECT_DOUBLE_EQ(frameSize(DeviceFrameType::ipadMini, 0.5, 1.5).height(), 0.5 * (1.5 + 0.04 + 0.01));
}

TEST(DeviceFrame, FittedScreenSizeIsLimitedByTheTighterSide) {
    // No frame, or a zero side in the area, gives an empty size.
    EXPECT_EQ(fittedScreenSize(DeviceFrameType::none, 100, 100, 2), QSizeF(0, 0));
    EXPECT_EQ(fittedScreenSize(DeviceFrameType::iphone17Pro, 0, 100, 2), QSizeF(0, 0));
    EXPECT_EQ(fittedScreenSize(DeviceFrameType::iphone17Pro, 100, 0, 2), QSizeF(0, 0));

    // A 1064-wide area holds a 1000-wide screen (1064 / 1.064), which is 2000 high at aspect 2,
    // well under the 10000 available.
    const QSizeF byWidth = fittedScreenSize(DeviceFrameType::iphone17Pro, 1064, 10000, 2);
    EXPECT_DOUBLE_EQ(byWidth.width(), 1000);
    EXPECT_DOUBLE_EQ(byWidth.height(), 2000);

    // Here the height limits the fit: 2044 / 2.044 = 1000 wide.
    const QSizeF byHeight = fittedScreenSize(DeviceFrameType::iphone17Pro, 10000, 2044, 2);
    EXPECT_DOUBLE_EQ(byHeight.width(), 1000);

    // A degenerate aspect keeps the result finite.
    const QSizeF degenerate = fittedScreenSize(DeviceFrameType::iphone17Pro, 10, 10, -0.044);
    EXPECT_TRUE(std::isfinite(degenerate.width()));
    EXPECT_DOUBLE_EQ(degenerate.width(), 10 / (1.054 + 0.01));

    // The frame's own aspect is (2 + 0.044) / 1.064.
    EXPECT_DOUBLE_EQ(frameAspectRatio(DeviceFrameType::iphone17Pro, 2), 2.044 / 1.064);
    EXPECT_EQ(frameAspectRatio(DeviceFrameType::none, 1.25), 1.25);
}

TEST(DeviceFrame, RecommendedFrameByVideoShape) {
    // Tall shapes and invalid sizes get the iPhone frame.
    EXPECT_EQ(recommendedFrame(1179, 2556), DeviceFrameType::iphone17Pro);
    EXPECT_EQ(recommendedFrame(0, 0), DeviceFrameType::iphone17Pro);
    EXPECT_EQ(recommendedFrame(-5, 100), DeviceFrameType::iphone17Pro);
    EXPECT_EQ(recommendedFrame(2064, 2752), DeviceFrameType::ipadPro13);
    // The ratio of the longer to the shorter side decides. 1750 / 1000 = 1.75 still gives the
    // iPhone, while 1749 / 1000 gives the iPad, as does 2752 / 2064 ≈ 1.33.
    EXPECT_EQ(recommendedFrame(1750, 1000), DeviceFrameType::iphone17Pro);
    EXPECT_EQ(recommendedFrame(1749, 1000), DeviceFrameType::ipadPro13);
}

TEST(DeviceFrame, TextsAndTones) {
    EXPECT_EQ(enumText(DeviceFrameType::ipadPro13), QStringLiteral("iPad Pro 13\""));
    // Only exact display texts parse.
    EXPECT_EQ(enumFromText<DeviceFrameType>(QStringLiteral("iPhone 17")), std::nullopt);
    // An unknown stored colour text falls back to Deep Space.
    EXPECT_EQ(deviceFrameColorFromStoredText(QStringLiteral("Gold")), DeviceFrameColor::deepSpace);
    EXPECT_EQ(deviceFrameColorFromStoredText(QStringLiteral("Slate Titanium")), DeviceFrameColor::slateTitanium);

    // The highlight moves each channel 10% of the way toward 1.
    const QColor highlight = highlightTone(DeviceFrameColor::naturalTitanium);
    EXPECT_NEAR(highlight.redF(), 0.58 + (1 - 0.58) * 0.10, 1e-4);
    EXPECT_NEAR(highlight.greenF(), 0.57 + (1 - 0.57) * 0.10, 1e-4);
    EXPECT_NEAR(highlight.blueF(), 0.53 + (1 - 0.53) * 0.10, 1e-4);
    // The deep shadow scales each channel by 1 − 0.42. The 1e-4 tolerance allows for QColor
    // keeping channels as 16-bit integers.
    const QColor deep = deepShadowTone(DeviceFrameColor::spaceBlack);
    EXPECT_NEAR(deep.redF(), 0.08 * (1 - 0.42), 1e-4);
    EXPECT_NEAR(deep.blueF(), 0.095 * (1 - 0.42), 1e-4);
}

}  // namespace
}  // namespace kestrova
