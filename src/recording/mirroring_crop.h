#pragma once

#include "capture/iphone_mirroring_detection.h"
#include "platform/media/frame.h"

#include <QRectF>
#include <QSize>

#include <optional>

namespace kestrova {

// Frames of the mirroring-window route can carry a thin uniform border (the
// window's frame and background) around the phone's screen. These functions
// find the phone's screen inside a BGRA frame, conservatively: only uniform
// near-black or bright near-grey edges count as border, each edge gives up at
// a small share of the frame, and a result that would not cover most of the
// frame is refused.

// Whether a pixel (channels 0...1) is border-like: near black, or bright and nearly grey.
bool isBorderLikeColour(double red, double green, double blue);

// Share of border-like pixels sampled (about 120) along row y between columns [x0, x1).
double rowBorderFraction(const PixelBytesView& pixels, int y, int x0, int x1);

// The phone's screen inside a frame, one pixel inside each border found; nothing
// when the frame is too small (120 x 180 or less) or the result covers too little.
std::optional<QRectF> detectMirroringContentRect(const PixelBytesView& pixels);

// The crop for a content rectangle: each edge trimmed up to the content, by at
// most a small cap (2.8 % of the width at the sides, 1.4 % / 2 % of the height).
QRectF mirroringCropInsetRect(int width, int height, const QRectF& content);

// A rectangle with even edges inside a width x height frame, at least 2 x 2.
QRectF evenAlignedRect(const QRectF& rect, int width, int height);

// A new BGRA frame holding rectangle r (pixels, origin top left) of a BGRA
// frame, with the same time; nothing for a frame that is not BGRA.
std::optional<platform::VideoFrame> cropPixelBuffer(const platform::VideoFrame& frame, const QRectF& r);

// The cached crop of one mirroring-window capture, and the phone's screen in
// window points that the crop refines.
struct MirroringCropState {
    std::optional<QRectF> frameCropRectPixels;   // the cached crop, pixels of the frame
    std::optional<QSize> frameRawPixelSize;      // the frame size the cached crop belongs to
    std::optional<QRectF> windowCaptureRect;     // what the stream captures, window points
    std::optional<QRectF> windowCropRect;        // the phone's screen, window points

    // A route starts: the cache is emptied and both window rectangles are the candidate's.
    void beginRoute(const QRectF& candidateRect);
    // A route or capture stops.
    void clear();
};

// The phone's screen inside a frame of the mirroring-window route, in pixels:
// the cached crop for a frame of the cached size, else a new detection that
// fills the cache (and refines windowCropRect) when it finds a border.
// Nothing when the frame is to be recorded as delivered.
std::optional<QRectF> mirroringInnerFrameCropRect(const platform::VideoFrame& frame, MirroringCropState& state);

}  // namespace kestrova
