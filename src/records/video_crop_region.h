#pragma once

#include "platform/core/json.h"

namespace kestrova {

// A crop rectangle normalised to 0...1 of the source frame, origin at the top
// left, y downward. The full frame is {0, 0, 1, 1}.
struct VideoCropRegion {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    bool operator==(const VideoCropRegion&) const = default;

    template <typename Fields>
    static void jsonFields(Fields& fields);
};

// The centred crop of a `sourceWidth` x `sourceHeight` frame to `targetRatio`
// (width / height). Keeps at least a tenth of each side; the full frame when a
// size or the ratio is not positive, or the ratios already match.
VideoCropRegion centeredCrop(double sourceWidth, double sourceHeight, double targetRatio);

// `region` held inside the frame: width and height to `minimumSide`...1,
// then x to 0...(1 - width) and y to 0...(1 - height).
VideoCropRegion normalizedCrop(const VideoCropRegion& region, double minimumSide = 0.1);

// The region is the full frame, each value within 1e-6.
bool isFullFrame(const VideoCropRegion& region);

}  // namespace kestrova
