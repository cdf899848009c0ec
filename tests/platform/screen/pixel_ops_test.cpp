#include "platform/screen/pixel_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace kestrova::platform {
namespace {

TEST(ZPixmapStride, AcceptsWholeRowsOf32BitPixelsOnlyWhateverTheServerSizes) {
    struct Case {
        const char* what;
        size_t length;
        int width, height;
        std::optional<size_t> stride;
    };
    const Case cases[] = {
        {"tight rows", 640 * 480 * 4, 640, 480, 640 * 4},
        {"padded rows", 480 * 2600, 640, 480, 2600},
        {"24 bits per pixel", 640 * 480 * 3, 640, 480, std::nullopt},
        {"a short reply", 640 * 480 * 4 - 480, 640, 480, std::nullopt},
        {"not whole rows", 640 * 480 * 4 + 1, 640, 480, std::nullopt},
        {"empty size", 0, 0, 480, std::nullopt},
        {"negative size", 16, -1, 4, std::nullopt},
        // 65535 x 65535 x 4 overflows int: a small reply must not pass for it.
        {"largest X size, tiny reply", 65535u * 4, 65535, 65535, std::nullopt},
        {"largest X size, whole picture", size_t(65535) * 65535 * 4, 65535, 65535, size_t(65535) * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zPixmapStride(c.length, c.width, c.height), c.stride);
    }
}

// A box of packed rows lands at its place among wider rows, opaque, and the
// pixels around it stay as they were.
TEST(CopyOpaque, CopiesTheBoxAndSetsItsAlphaOnly) {
    const uint32_t source[2 * 3] = {0x00112233, 0x00445566, 0x7F778899, 0x00AABBCC, 0xFFDDEEFF, 0x00010203};
    uint32_t target[4 * 5];
    std::fill(std::begin(target), std::end(target), 0x12345678u);
    // Rows of 5 pixels; the 3 x 2 box at column 1 of rows 1 and 2.
    copyOpaque(reinterpret_cast<const uint8_t*>(source), 3 * 4, reinterpret_cast<uint8_t*>(target + 5 + 1), 5 * 4,
               3, 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            const bool inside = y >= 1 && y < 3 && x >= 1 && x < 4;
            const uint32_t expected = inside ? source[(y - 1) * 3 + (x - 1)] | 0xFF000000u : 0x12345678u;
            EXPECT_EQ(target[y * 5 + x], expected);
        }
    }
}

}  // namespace
}  // namespace kestrova::platform
