#pragma once

#include "project/edit_segment.h"

#include <QUuid>

#include <vector>

namespace kestrova {

// Orders identities as their canonical upper-case hyphenated texts compare.
bool identityTextLess(const QUuid& a, const QUuid& b);

// The zoom segments of a list in canonical order: by start, then by end (times
// within 0.0001 s counting as equal), then by the text of the identity; stable.
std::vector<EditSegment> sortedZoomSegments(const std::vector<EditSegment>& segments);

}  // namespace kestrova
