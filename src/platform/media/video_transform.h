#pragma once

#include <cstdint>

namespace kestrova::platform {

// The affine transform with which a video track is meant to be shown (the
// track's display matrix): x' = a x + c y + tx, y' = b x + d y + ty.
struct VideoTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // Rotation in degrees, counter-clockwise, of the transform's linear part.
    double rotationDegrees() const;

    // Conversion to and from FFmpeg's 3x3 display matrix (16.16 and 2.30 fixed point).
    static VideoTransform fromDisplayMatrix(const int32_t matrix[9]);
    void toDisplayMatrix(int32_t matrix[9]) const;

    // Quarter turns by 90 degrees clockwise (1) or counter-clockwise (-1), for a frame of the given size.
    static VideoTransform quarterTurn(int direction, int width, int height);
};

}  // namespace kestrova::platform
