/*
 * Converts a track's display transform to and from FFmpeg's 3x3 fixed-point display matrix, gives
 * its rotation angle, and builds quarter-turn transforms.
 */
#include "platform/media/video_transform.h"

#include <cmath>

namespace kestrova::platform {

namespace {
constexpr double kFixed16 = 65536.0;
// 2^30, the 2.30 fixed-point value of one, written into the matrix's last entry.
constexpr double kFixed30 = 1073741824.0;
int32_t fixed16(double v) { return int32_t(std::lround(v * kFixed16)); }
}  // namespace

double VideoTransform::rotationDegrees() const {
    return std::atan2(b, a) * 180.0 / M_PI;
}

// Entries 2, 5 and 8 are not read.
VideoTransform VideoTransform::fromDisplayMatrix(const int32_t m[9]) {
    VideoTransform t;
    t.a = m[0] / kFixed16;
    t.b = m[1] / kFixed16;
    t.c = m[3] / kFixed16;
    t.d = m[4] / kFixed16;
    t.tx = m[6] / kFixed16;
    t.ty = m[7] / kFixed16;
    return t;
}

void VideoTransform::toDisplayMatrix(int32_t m[9]) const {
    m[0] = fixed16(a);
    m[1] = fixed16(b);
    m[2] = 0;
    m[3] = fixed16(c);
    m[4] = fixed16(d);
    m[5] = 0;
    m[6] = fixed16(tx);
    m[7] = fixed16(ty);
    m[8] = int32_t(kFixed30);
}

// With direction 1, (x, y) goes to (height - y, x), so a width x height frame lands in [0, height]
// x [0, width].
VideoTransform VideoTransform::quarterTurn(int direction, int width, int height) {
    VideoTransform t;
    t.a = 0;
    t.d = 0;
    if (direction >= 0) {
        t.b = 1;
        t.c = -1;
        t.tx = height;
    } else {
        t.b = -1;
        t.c = 1;
        t.ty = width;
    }
    return t;
}

}  // namespace kestrova::platform
