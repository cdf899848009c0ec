#include "platform/media/gif_lzw_encoder.h"

#include <algorithm>
#include <cstdlib>

namespace kestrova::platform {

namespace {

constexpr uint16_t kNoCode = 0xFFFF;
// Codes stay below it: once the dictionary reaches it, a clear code starts
// it again (the last 12-bit code is left unused, as common encoders do).
constexpr int kLastCode = 4095;
// The error allowed where the picture is smooth; beside a step to a
// neighbouring pixel, half the step (up to the coder's tolerance).
constexpr int kSmoothTolerance = 2;

// Codes of growing width, least significant bit first, into data sub-blocks
// of up to 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}

    void put(int code, int width) {
        bits_ |= uint32_t(code) << bitCount_;
        bitCount_ += width;
        while (bitCount_ >= 8) {
            putByte(uint8_t(bits_));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
    }

    // The last bits, the last sub-block and the terminator.
    void finish() {
        if (bitCount_ > 0) putByte(uint8_t(bits_));
        bits_ = 0;
        bitCount_ = 0;
        if (blockLength_ > 0) flushBlock();
        out_.push_back(0);
    }

private:
    void putByte(uint8_t byte) {
        block_[blockLength_++] = byte;
        if (blockLength_ == 255) flushBlock();
    }
    void flushBlock() {
        out_.push_back(uint8_t(blockLength_));
        out_.insert(out_.end(), block_, block_ + blockLength_);
        blockLength_ = 0;
    }

    std::vector<uint8_t>& out_;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
    uint8_t block_[255] = {};
    int blockLength_ = 0;
};

uint32_t hashSlot(uint32_t key, int slots) { return (key * 2654435761u) >> 19 & uint32_t(slots - 1); }

}  // namespace

GifLzwEncoder::GifLzwEncoder(int tolerance)
    : tolerance_(tolerance),
      hashKeys_(kHashSlots),
      hashCodes_(kHashSlots),
      firstChild_(kCodes),
      nextSibling_(kCodes),
      lastIndex_(kCodes) {}

void GifLzwEncoder::startDictionary() {
    std::fill(hashKeys_.begin(), hashKeys_.end(), 0);
    std::fill(firstChild_.begin(), firstChild_.begin() + clearCode_, kNoCode);
    nextCode_ = clearCode_ + 2;
}

int GifLzwEncoder::child(int prefix, int index) const {
    const uint32_t key = (uint32_t(prefix) << 8 | uint32_t(index)) + 1;
    for (uint32_t slot = hashSlot(key, kHashSlots);; slot = (slot + 1) & (kHashSlots - 1)) {
        if (hashKeys_[slot] == key) return hashCodes_[slot];
        if (hashKeys_[slot] == 0) return -1;
    }
}

void GifLzwEncoder::add(int prefix, int index) {
    const uint32_t key = (uint32_t(prefix) << 8 | uint32_t(index)) + 1;
    uint32_t slot = hashSlot(key, kHashSlots);
    while (hashKeys_[slot] != 0) slot = (slot + 1) & (kHashSlots - 1);
    hashKeys_[slot] = key;
    hashCodes_[slot] = uint16_t(nextCode_);
    lastIndex_[nextCode_] = uint8_t(index);
    firstChild_[nextCode_] = kNoCode;
    nextSibling_[nextCode_] = firstChild_[prefix];
    firstChild_[prefix] = uint16_t(nextCode_);
    ++nextCode_;
}

// Of the strings continuing `prefix` by one pixel, the one whose last pixel
// comes closest to the source colour at (x, y), if within the error allowed
// there; otherwise -1.
int GifLzwEncoder::closestAcceptedChild(int prefix, const GifFramePixels& pixels, int x, int y) const {
    const uint8_t* want = pixels.source + y * pixels.sourceStride + std::ptrdiff_t(x) * 4;
    if (want[3] == 0) return -1;  // unchanged: shown as it is
    int step = 0;  // to a neighbour, in the channel where it is largest
    const auto stepTo = [&](const uint8_t* neighbour) {
        for (int c = 0; c < 3; ++c) step = std::max(step, std::abs(int(want[c]) - int(neighbour[c])));
    };
    if (x > 0) stepTo(want - 4);
    if (x + 1 < pixels.width) stepTo(want + 4);
    if (y > 0) stepTo(want - pixels.sourceStride);
    if (y + 1 < pixels.height) stepTo(want + pixels.sourceStride);
    const int allowed = std::min(tolerance_, std::max(kSmoothTolerance, step / 2));
    int closest = -1;
    int closestError = allowed + 1;
    for (uint16_t code = firstChild_[prefix]; code != kNoCode; code = nextSibling_[code]) {
        const int index = lastIndex_[code];
        if (index == pixels.transparentIndex) continue;
        const GifColour& colour = pixels.palette[index];
        const int error = std::max({std::abs(int(colour.red) - int(want[0])), std::abs(int(colour.green) - int(want[1])),
                                    std::abs(int(colour.blue) - int(want[2]))});
        if (error < closestError) {
            closest = code;
            closestError = error;
        }
    }
    return closest;
}

void GifLzwEncoder::encode(GifFramePixels& pixels, int colourBits, std::vector<uint8_t>& out) {
    const int minimumCodeSize = std::max(colourBits, 2);
    clearCode_ = 1 << minimumCodeSize;
    const int endCode = clearCode_ + 1;
    int width = minimumCodeSize + 1;
    CodeWriter writer(out);
    // A code goes out at the current width; the width grows once the code
    // to be added next no longer fits it (as the decoder, one code behind,
    // sees it).
    const auto put = [&](int code) {
        writer.put(code, width);
        if (nextCode_ >= 1 << width) ++width;
    };

    out.push_back(uint8_t(minimumCodeSize));
    startDictionary();
    put(clearCode_);
    int current = pixels.indices[0];
    for (int y = 0; y < pixels.height; ++y) {
        uint8_t* row = pixels.indices + std::ptrdiff_t(y) * pixels.width;
        for (int x = y == 0 ? 1 : 0; x < pixels.width; ++x) {
            const int index = row[x];
            if (const int code = child(current, index); code >= 0) {
                current = code;
                continue;
            }
            if (const int code = closestAcceptedChild(current, pixels, x, y); code >= 0) {
                row[x] = lastIndex_[code];
                current = code;
                continue;
            }
            if (nextCode_ >= kLastCode) {
                put(current);
                put(clearCode_);
                startDictionary();
                width = minimumCodeSize + 1;
            } else {
                put(current);
                add(current, index);
            }
            current = index;
        }
    }
    put(current);
    put(endCode);
    writer.finish();
}

}  // namespace kestrova::platform
