/*
 * Tests pure geometry and settings values: where the camera overlay sits on a canvas in a corner
 * or at the centre, that the overlay recommendation's equality sees every field, and the export
 * options' defaults, equality, exact enumeration texts and frame rates.
 */
#include "records/camera_overlay_frames.h"
#include "records/export_options.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {
// Compares x, y, width and height separately within 1e-9 so that floating-point products still
// match, and labels each failure with what.
void expectRect(const QRectF& actual, double x, double y, double w, double h, const char* what) {
    EXPECT_NEAR(actual.x(), x, 1e-9) << what;
    EXPECT_NEAR(actual.y(), y, 1e-9) << what;
    EXPECT_NEAR(actual.width(), w, 1e-9) << what;
    EXPECT_NEAR(actual.height(), h, 1e-9) << what;
}
}  // namespace

TEST(CameraOverlayFrames, CornerAndCentreFrames) {
    // The expected numbers fit a 4:3 frame whose width is the smaller of 0.28 × width and 0.28 ×
    // height × 4/3. It sits a margin of 2% of the width, at least 16, from the bottom corner. For
    // 1080p that gives 403.2 × 302.4, at x = 38.4 and y = 1080 − 38.4 − 302.4 = 739.2.
    expectRect(cameraCornerFrame(false, 1920, 1080), 38.4, 739.2, 403.2, 302.4, "left 1080p");
    expectRect(cameraCornerFrame(true, 1920, 1080), 1478.4, 739.2, 403.2, 302.4, "right 1080p");
    // 2% of 400 is 8, below the floor of 16, and both limits give a width of 112.
    expectRect(cameraCornerFrame(false, 400, 300), 16, 200, 112, 84, "small canvas, margin 16");
    // For a portrait 1080 × 1920 canvas, 0.28 × 1080 = 302.4 is smaller than 716.8 from the
    // height, and y = 1920 − 21.6 − 226.8.
    expectRect(cameraCornerFrame(false, 1080, 1920), 21.6, 1671.6, 302.4, 226.8, "portrait: width limits");
    // The centre frame is 0.72 of the height tall and 4:3, so 1036.8 × 777.6, centred at x = (1920
    // − 1036.8) / 2 = 441.6.
    expectRect(cameraCenterFrame(1920, 1080), 441.6, 151.2, 1036.8, 777.6, "centre 1080p");
    // With zero width the margin floor still applies, so x is 16 on the left and 0 − 16 − 0 = −16
    // on the right, and neither value is moved back.
    expectRect(cameraCornerFrame(false, 0, 1080), 16, 1064, 0, 0, "zero width, left: not clamped");
    expectRect(cameraCornerFrame(true, 0, 1080), -16, 1064, 0, 0, "zero width, right: not clamped");
    expectRect(cameraCenterFrame(0, 1080), 0, 540, 0, 0, "zero width centre");
    // A canvas smaller than the margins: the frame is pushed back inside.
    expectRect(cameraCornerFrame(true, 20, 15), 0, 0, 5.6, 4.2, "tiny canvas, right");
    expectRect(cameraCornerFrame(false, 20, 15), 14.4, 0, 5.6, 4.2, "tiny canvas, left");
}

TEST(CameraOverlayRecommendation, EqualityUsesEveryField) {
    CameraOverlayRecommendation a{CameraDisplayMode::halfLeft, {0.5, 0.5}, {200, 150}, CameraShapeStyle::rounded,
                                  3, 0.4, 1};
    auto b = a;
    EXPECT_EQ(a, b);
    // A change of 0.01 in the last field is enough to make the two unequal.
    b.cameraShadowOpacity = 0.41;
    EXPECT_NE(a, b);
}

TEST(ExportOptions, InitialValuesAndEquality) {
    const ExportOptions options;
    EXPECT_EQ(options.format, ExportFormat::video);
    EXPECT_EQ(options.videoQuality, ExportQuality::original);
    EXPECT_EQ(options.videoFrameRate, ExportFrameRate::fps30);
    EXPECT_EQ(options.gifQualityScale, 1.0);
    EXPECT_EQ(options.gifFPS, 15.0);
    EXPECT_EQ(options.videoContainer, VideoContainer::mp4);
    EXPECT_EQ(options.videoCodec, VideoCodec::h264);
    EXPECT_EQ(options.gifLoop, GIFLoop::infinite);

    ExportOptions other;
    other.gifFPS = 15.5;  // a GIF field differs while the format is video: still different
    EXPECT_NE(options, other);
    other.gifFPS = 15.0;
    EXPECT_EQ(options, other);
}

TEST(ExportOptions, EnumerationTextsAreExact) {
    // Enumeration texts are case-sensitive: "mov" parses but "MP4" and "MOV" do not.
    EXPECT_EQ(enumText(ExportFormat::gif), "gif");
    EXPECT_EQ(enumFromText<VideoContainer>("mov"), VideoContainer::mov);
    EXPECT_FALSE(enumFromText<VideoContainer>("MP4"));
    EXPECT_FALSE(enumFromText<VideoContainer>("MOV"));
    EXPECT_EQ(enumFromText<VideoCodec>("hevc"), VideoCodec::hevc);
    EXPECT_FALSE(enumFromText<VideoCodec>("H264"));
    EXPECT_EQ(enumFromText<GIFLoop>("once"), GIFLoop::once);

    // The quality texts use the multiplication sign ×, and their order must match enumCases.
    const std::vector<QString> qualityTexts = {"Original", "4K (3840×2160)", "1440p (2560×1440)", "1080p (1920×1080)",
                                               "720p (1280×720)"};
    ASSERT_EQ(enumCases<ExportQuality>().size(), qualityTexts.size());
    for (size_t i = 0; i < qualityTexts.size(); ++i) {
        EXPECT_EQ(enumText(enumCases<ExportQuality>()[i]), qualityTexts[i]);
        EXPECT_EQ(enumFromText<ExportQuality>(qualityTexts[i]), enumCases<ExportQuality>()[i]);
    }
    EXPECT_FALSE(enumFromText<ExportQuality>("4K (3840x2160)"));  // a plain x is not the multiplication sign
}

TEST(ExportFrameRate, IntegerValues) {
    const std::vector<int> rates = {10, 12, 15, 20, 24, 30, 60};
    // There are seven rates, and each must map to its integer and back.
    ASSERT_EQ(kExportFrameRates.size(), rates.size());
    for (size_t i = 0; i < rates.size(); ++i) {
        EXPECT_EQ(framesPerSecond(kExportFrameRates[i]), rates[i]);
        EXPECT_EQ(exportFrameRate(rates[i]), kExportFrameRates[i]);
    }
    // Rates not in the list, zero and negative values give no frame rate.
    for (int bad : {0, 25, 50, -30, 120}) EXPECT_FALSE(exportFrameRate(bad)) << bad;
}
