#include "planning/sorted_zoom_segments.h"

#include "planning/tolerant_stable_sort.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kestrova {

bool identityTextLess(const QUuid& a, const QUuid& b) {
    // The text is the sixteen bytes in hexadecimal, most significant first, so
    // comparing the fields as unsigned numbers gives the same order.
    const auto key = [](const QUuid& id) { return std::tie(id.data1, id.data2, id.data3); };
    if (key(a) != key(b)) return key(a) < key(b);
    return std::lexicographical_compare(std::begin(a.data4), std::end(a.data4), std::begin(b.data4),
                                        std::end(b.data4));
}

std::vector<EditSegment> sortedZoomSegments(const std::vector<EditSegment>& segments) {
    std::vector<EditSegment> zooms;
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(zooms),
                 [](const EditSegment& segment) { return segment.type == SegmentType::zoom; });
    tolerantStableSort(zooms, [](const EditSegment& a, const EditSegment& b) {
        if (std::abs(a.startTime - b.startTime) > timeTolerance) return a.startTime < b.startTime;
        if (std::abs(a.endTime - b.endTime) > timeTolerance) return a.endTime < b.endTime;
        return identityTextLess(a.id, b.id);
    });
    return zooms;
}

}  // namespace kestrova
