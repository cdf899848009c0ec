#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrova::platform {

struct GifColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// A GIF frame's pixels as the LZW coder takes them: each pixel's palette
// index and the colour each pixel should have.
struct GifFramePixels {
    int width = 0;
    int height = 0;
    uint8_t* indices = nullptr;  // row by row; on return, the indices written
    const GifColour* palette = nullptr;
    int transparentIndex = -1;  // -1: none; never written for another index
    // RGBA, rows sourceStride bytes apart; alpha 0 where the picture did not
    // change, whose pixels are shown exactly as they are.
    const uint8_t* source = nullptr;
    std::ptrdiff_t sourceStride = 0;
};

// GIF's LZW coding with a loss: where the string matched so far has a
// continuation in the dictionary whose colour at the next pixel is close
// enough to that pixel's source colour (in each of red, green and blue), the
// continuation is taken instead of the pixel's own index, and strings get
// longer. Close enough is at most `tolerance`, and less where the picture is
// smooth, where noise shows: half the largest step from the pixel to a
// neighbour, at least 2. Every other pixel keeps its index: a pixel that did
// not change stays as shown, and no pixel becomes transparent. As the coder
// needs nothing of the frames before, frames are coded on several threads. The error is measured against the source,
// never against an earlier frame, so it does not grow from frame to frame.
//
// A coder is reused frame after frame (its dictionary is a few kB); it is
// not for several threads at once.
class GifLzwEncoder {
public:
    explicit GifLzwEncoder(int tolerance);

    // Appends the frame's image data, as it follows its palette in the file
    // (the minimum code size, the data sub-blocks and their terminator), to
    // `out`. The palette has 2^colourBits colours (1 ... 8).
    void encode(GifFramePixels& pixels, int colourBits, std::vector<uint8_t>& out);

private:
    static constexpr int kCodes = 4096;
    static constexpr int kHashSlots = 8192;

    void startDictionary();
    int child(int prefix, int index) const;
    void add(int prefix, int index);
    int closestAcceptedChild(int prefix, const GifFramePixels& pixels, int x, int y) const;

    int tolerance_;
    int clearCode_ = 0;
    int nextCode_ = 0;
    std::vector<uint32_t> hashKeys_;  // (prefix << 8 | index) + 1; 0: free
    std::vector<uint16_t> hashCodes_;
    std::vector<uint16_t> firstChild_;
    std::vector<uint16_t> nextSibling_;
    std::vector<uint8_t> lastIndex_;
};

}  // namespace kestrova::platform
