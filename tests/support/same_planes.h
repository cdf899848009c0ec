#pragma once

#include "platform/media/frame.h"

#include <cstddef>
#include <cstring>

namespace kestrova::testing {

// Whether two planar YUV 4:2:0 frames of one size hold the same bytes
// (padding at the ends of the rows aside).
inline bool samePlanes(const platform::VideoFrame& a, const platform::VideoFrame& b) {
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? a.height() : (a.height() + 1) / 2;
        const int bytes = plane == 0 ? a.width() : (a.width() + 1) / 2;
        for (int y = 0; y < rows; ++y) {
            if (std::memcmp(a.plane(plane) + size_t(y) * size_t(a.planeStride(plane)),
                            b.plane(plane) + size_t(y) * size_t(b.planeStride(plane)), size_t(bytes)))
                return false;
        }
    }
    return true;
}

}  // namespace kestrova::testing
