#pragma once

#include "platform/media/frame.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace kestrova {

// Read-only BGRA pixels of a screenshot. Every read is checked against the
// bytes that exist: a pixel beyond them counts as background.
struct PixelBytesView {
    const uint8_t* data = nullptr;
    size_t byteCount = 0;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;

    static PixelBytesView of(const platform::VideoFrame& frame);
    bool hasBytes() const { return data && byteCount > 0; }
    // Blue, green and red of (x, y) divided by 255; nothing beyond the bytes.
    bool channels(int x, int y, double& red, double& green, double& blue) const;
};

// Share of content pixels (neither dark nor bright and colourless) sampled
// along one row between columns [first, end), or one column between rows.
double rowContentFraction(const PixelBytesView& pixels, int row, int firstColumn, int endColumn);
double columnContentFraction(const PixelBytesView& pixels, int column, int firstRow, int endRow);

// The phone's screen inside a screenshot of the mirroring window, in pixels,
// cropped to the expected (already oriented) ratio.
std::optional<QRectF> detectPhoneScreenRect(const PixelBytesView& pixels, double expectedRatio);

// The not-connected notice by its words: "iPhone in use" together with
// "connect" or "lock your iPhone".
bool mirroringTextSaysNotConnected(const std::vector<QString>& recognizedLines);

// The not-connected notice by its look: a light, nearly colourless page with a
// small blue accent.
bool mirroringColoursLookNotConnected(const PixelBytesView& pixels);

// The phone's screen guessed from the window's size alone, in window points.
QRectF estimatedMirroringScreenRect(double width, double height, std::optional<double> expectedRatio);

}  // namespace kestrova
