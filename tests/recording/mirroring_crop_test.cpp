/*
 * Tests the border detection and cropping of mirrored phone frames, on synthetic BGRA frames that
 * have a uniform border around coloured rows. They cover which colours count as border, the
 * detected content rectangle, the per-edge inset limits, even alignment, the crop cached in
 * MirroringCropState, its mapping to window points, and the copy of the cropped pixels.
 */
#include "recording/mirroring_crop.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using platform::VideoFrame;

// Clips the area to the frame first, so callers may pass rectangles that overhang it; the bytes
// are written in BGRA order with full alpha.
void fill(VideoFrame& frame, const QRect& area, uint8_t r, uint8_t g, uint8_t b) {
    const QRect clipped = area.intersected(QRect(0, 0, frame.width(), frame.height()));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            uint8_t* p = frame.data() + size_t(y) * size_t(frame.stride()) + size_t(x) * 4;
            p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
        }
    }
}

// A phone image of saturated colours inside a uniform border, given per edge.
VideoFrame borderedFrame(int width, int height, int left, int top, int right, int bottom, uint8_t borderShade = 0) {
    VideoFrame frame = VideoFrame::allocate(width, height);
    fill(frame, QRect(0, 0, width, height), borderShade, borderShade, borderShade);
    for (int y = top; y < height - bottom; ++y) {
        // Each content row gets its own saturated red-blue shade (red 40 to 239, green 30, blue 51
        // to 200), so no content pixel is near black, white or grey.
        fill(frame, QRect(left, y, width - left - right, 1), uint8_t(40 + (y * 7) % 200), 30, uint8_t(200 - (y % 150)));
    }
    return frame;
}

VideoFrame phoneFrame(int width, int height, int border, uint8_t borderShade = 0) {
    return borderedFrame(width, height, border, border, border, border, borderShade);
}

TEST(MirroringCropTest, BorderLikeColours) {
    EXPECT_TRUE(isBorderLikeColour(0.02, 0.03, 0.0));     // near black
    EXPECT_TRUE(isBorderLikeColour(1.0, 1.0, 1.0));       // white
    EXPECT_TRUE(isBorderLikeColour(0.9, 0.85, 0.8));      // bright, nearly grey
    EXPECT_FALSE(isBorderLikeColour(0.9, 0.5, 0.2));      // bright but coloured
    EXPECT_FALSE(isBorderLikeColour(0.5, 0.5, 0.5));      // mid grey is content
    // The dark test is strict: a channel of exactly 0.035 is not dark enough.
    EXPECT_FALSE(isBorderLikeColour(0.035, 0.0, 0.0));    // 0.035 itself is not below
}

TEST(MirroringCropTest, TenPixelBlackBorderGivesTheDocumentedRectangles) {
    const VideoFrame frame = phoneFrame(1020, 2020, 10);
    const auto content = detectMirroringContentRect(PixelBytesView::of(frame));
    ASSERT_TRUE(content);
    // The detected content starts one pixel inside the 10-pixel border, and the inset keeps it
    // because 11 is under the caps (2.8 % of 1020 is 28.56, 1.4 % of 2020 is 28.28).
    EXPECT_EQ(*content, QRectF(11, 11, 998, 1998));
    EXPECT_EQ(mirroringCropInsetRect(1020, 2020, *content), QRectF(11, 11, 998, 1998));

    MirroringCropState state;
    // The crop applied to the frame is even-aligned, so the origin 11 drops to 10 while the even
    // size 998 x 1998 stays.
    EXPECT_EQ(mirroringInnerFrameCropRect(frame, state), QRectF(10, 10, 998, 1998));
    EXPECT_EQ(state.frameRawPixelSize, QSize(1020, 2020));
}

TEST(MirroringCropTest, FramesThatAreNotCropped) {
    MirroringCropState state;
    EXPECT_FALSE(mirroringInnerFrameCropRect(phoneFrame(120, 400, 10), state)) << "too narrow";
    EXPECT_FALSE(mirroringInnerFrameCropRect(phoneFrame(400, 180, 10), state)) << "too short";
    EXPECT_FALSE(mirroringInnerFrameCropRect(phoneFrame(600, 1200, 0), state)) << "no border";
    // None of the three rejected frames leaves a crop in the state.
    EXPECT_FALSE(state.frameCropRectPixels) << "nothing cached";

    // A wide border is cut only by the scan limits of each edge, never into the picture.
    VideoFrame narrow = phoneFrame(600, 1200, 0, 0);
    fill(narrow, QRect(0, 0, 600, 1200), 0, 0, 0);
    fill(narrow, QRect(200, 0, 200, 1200), 200, 40, 40);
    // The black bands are 200 pixels wide on each side, yet only 29 are cut at the left and right,
    // 31 at the top and 43 at the bottom.
    EXPECT_EQ(detectMirroringContentRect(PixelBytesView::of(narrow)), QRectF(29, 31, 542, 1126));

    // A coloured background is not border.
    VideoFrame coloured = phoneFrame(600, 1200, 10);
    fill(coloured, QRect(0, 0, 600, 10), 30, 120, 200);
    fill(coloured, QRect(0, 0, 10, 1200), 30, 120, 200);
    fill(coloured, QRect(590, 0, 10, 1200), 30, 120, 200);
    fill(coloured, QRect(0, 1190, 600, 10), 30, 120, 200);
    // The border is solid blue, so it is not border-like and the frame is left uncropped.
    EXPECT_FALSE(mirroringInnerFrameCropRect(coloured, state));
}

TEST(MirroringCropTest, WhiteBorderAndTextInTheTopMiddleStillCrop) {
    VideoFrame frame = phoneFrame(600, 1200, 8, 255);
    // The red patch sits in the middle of the top band and still lets detection find the white
    // border elsewhere, so the result is again one pixel inside the 8-pixel border.
    fill(frame, QRect(250, 0, 100, 8), 200, 30, 30);  // a notch or title between the corner bands
    const auto content = detectMirroringContentRect(PixelBytesView::of(frame));
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, QRectF(9, 9, 582, 1182));
}

TEST(MirroringCropTest, CachedCropIsReusedUntilTheFrameSizeChanges) {
    MirroringCropState state;
    // beginRoute records the window rectangle in points; the cache is then keyed by the raw pixel
    // size of the frames.
    state.beginRoute(QRectF(100, 50, 510, 1010));
    const QRectF first = *mirroringInnerFrameCropRect(phoneFrame(1020, 2020, 10), state);
    // Same size, no border at all: the cached crop applies without detection.
    EXPECT_EQ(mirroringInnerFrameCropRect(phoneFrame(1020, 2020, 0), state), first);
    // Another size runs the detection again.
    // (A 20-pixel border is trimmed by at most 2.8 % of the width and 1.4 % / 2 % of the height.)
    EXPECT_EQ(mirroringInnerFrameCropRect(phoneFrame(620, 1220, 20), state), QRectF(16, 16, 586, 1182));
    // The new size is recorded together with its new crop.
    EXPECT_EQ(state.frameRawPixelSize, QSize(620, 1220));
    // Another size without a border is recorded uncropped; the old cache stays.
    EXPECT_FALSE(mirroringInnerFrameCropRect(phoneFrame(700, 1300, 0), state));
    // A size that gives no crop does not replace the recorded size or the cached crop.
    EXPECT_EQ(state.frameRawPixelSize, QSize(620, 1220));
    // clear() drops the cached crop.
    state.clear();
    EXPECT_FALSE(state.frameCropRectPixels);
}

TEST(MirroringCropTest, WindowCropRectIsTheCropInWindowPoints) {
    // 390 x 844 points captured as 1170 x 2532 pixels, with a border of 6 pixels
    // at the left and top and 4 at the right and bottom.
    MirroringCropState state;
    state.beginRoute(QRectF(30, 40, 390, 844));
    const auto crop = mirroringInnerFrameCropRect(borderedFrame(1170, 2532, 6, 6, 4, 4), state);
    ASSERT_TRUE(crop);
    // With 6 pixels cut at the left and top and 4 at the right and bottom: 1170 - 10 = 1160 is
    // trimmed to the even 1158, and 2532 - 10 = 2522 becomes 2520.
    EXPECT_EQ(*crop, QRectF(6, 6, 1158, 2520));
    ASSERT_TRUE(state.windowCropRect);
    // Pixels map to points at 3:1 (1170 / 390): the crop (6, 6, 1158, 2520) becomes (2, 2, 386,
    // 840), offset by the window origin (30, 40) to give (32, 42, 386, 840).
    EXPECT_NEAR(state.windowCropRect->x(), 32, 1e-9);
    EXPECT_NEAR(state.windowCropRect->y(), 42, 1e-9);
    EXPECT_NEAR(state.windowCropRect->width(), 386, 1e-9);
    EXPECT_NEAR(state.windowCropRect->height(), 840, 1e-9);
}

TEST(MirroringCropTest, HelpersAtTheirEdges) {
    const VideoFrame frame = phoneFrame(600, 1200, 10);
    const PixelBytesView pixels = PixelBytesView::of(frame);
    // Rows outside the frame and empty or inverted spans give 0. The span is clipped to the frame,
    // so starting at -40 still covers the full border row of row 5.
    EXPECT_EQ(rowBorderFraction(pixels, -1, 0, 100), 0);
    EXPECT_EQ(rowBorderFraction(pixels, 1200, 0, 100), 0);
    EXPECT_EQ(rowBorderFraction(pixels, 5, 50, 50), 0);
    EXPECT_EQ(rowBorderFraction(pixels, 5, 0, 600), 1.0);
    EXPECT_EQ(rowBorderFraction(pixels, 5, -40, 600), 1.0);
    EXPECT_EQ(rowBorderFraction(pixels, 500, 700, 800), 0) << "starts beyond the frame";
    // Row 500 is content except its two 10-pixel border ends, so 20 of 600 pixels count.
    EXPECT_NEAR(rowBorderFraction(pixels, 500, 0, 600), 20.0 / 600, 0.02);

    // The rectangle is clamped to the frame and snapped to even coordinates: x -3 becomes 0 with
    // right edge 8, top 5 becomes 4 and the bottom is cut at 1200, giving a height of 1196.
    EXPECT_EQ(evenAlignedRect(QRectF(-3, 5, 11, 1300), 600, 1200), QRectF(0, 4, 8, 1196));
    // A sub-pixel size still yields at least a 2 x 2 rectangle at the even origin 6.
    EXPECT_EQ(evenAlignedRect(QRectF(7, 7, 0.5, 0.5), 600, 1200), QRectF(6, 6, 2, 2));
    // The caps apply per edge: 2.8 % of 1000 is 28 at the left and right, 1.4 % of 2000 is 28 at
    // the top, and 2 % of 2000 is 40 at the bottom, so 2000 - 28 - 40 = 1932.
    EXPECT_EQ(mirroringCropInsetRect(1000, 2000, QRectF(100, 100, 800, 1800)), QRectF(28, 28, 944, 1932));
}

TEST(MirroringCropTest, CropCopiesTheRectangleAndKeepsTheTime) {
    VideoFrame frame = phoneFrame(200, 300, 10);
    fill(frame, QRect(50, 60, 1, 1), 1, 2, 3);
    frame.setTime(12.5);
    // The fractional width 100.7 is truncated to 100 pixels.
    const auto cropped = cropPixelBuffer(frame, QRectF(50, 60, 100.7, 80));
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->width(), 100);
    EXPECT_EQ(cropped->height(), 80);
    EXPECT_EQ(cropped->time(), 12.5);
    // The marked pixel at (50, 60) becomes the first pixel of the crop, still in BGRA order, so
    // blue (3) comes first.
    EXPECT_EQ(cropped->data()[0], 3);
    EXPECT_EQ(cropped->data()[1], 2);
    EXPECT_EQ(cropped->data()[2], 1);
    // Source pixel (60, 70) maps to (10, 10) in the crop, because the crop starts at (50, 60).
    const uint8_t* source = frame.data() + 70 * frame.stride() + 60 * 4;
    EXPECT_EQ(memcmp(cropped->data() + 10 * cropped->stride() + 10 * 4, source, 4), 0);

    const auto tiny = cropPixelBuffer(frame, QRectF(0, 0, 0.5, 1));
    EXPECT_EQ(tiny->width(), 2);
    // An NV12 frame is not cropped at all.
    EXPECT_FALSE(cropPixelBuffer(VideoFrame::allocate(64, 64, platform::PixelFormat::nv12), QRectF(0, 0, 8, 8)));
}

}  // namespace
}  // namespace kestrova
