#include "platform/screen/pixel_ops.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestrova::platform
