#pragma once

#include "planning/auto_zoom_candidate.h"
#include "planning/time_range.h"
#include "project/edit_segment.h"
#include "project/timeline_clip.h"
#include "records/mouse_track_data.h"

#include <span>
#include <vector>

// Automatic zoom segments from a recording's mouse track: zoom in after clicks
// where the cursor settles and where it rests, follow it along longer
// movements, around the user's own zoom segments and outside trimmed and cut
// time, with the zoomed share of the video bounded.

namespace kestrova::AutoZoomGenerator {

// New automatic zoom segments (fresh identities, no keyframes), ordered by
// start, none starting before the previous one ends. Only the manual zoom
// segments among `existingSegments` are kept clear.
std::vector<EditSegment> generateSegments(const std::vector<MousePositionSample>& positions,
                                          const std::vector<MouseClickEvent>& clicks, double frameWidth,
                                          double frameHeight, double duration,
                                          const std::vector<TimelineClip>& timelineClips, double headTrim,
                                          double tailTrim, const std::vector<EditSegment>& trimSegments,
                                          const std::vector<EditSegment>& existingSegments);

// The candidates' spans widened by `lead` before and `trail` after, merged.
std::vector<TimeRange> blockedRanges(const std::vector<Candidate>& candidates, double lead, double trail);

// The pieces of the candidate inside the kept ranges and outside the blocked
// ones that last at least 0.28 s, each a copy with the piece's span.
std::vector<Candidate> carveCandidate(const Candidate& candidate, std::span<const TimeRange> keptRanges,
                                      std::span<const TimeRange> blockedRanges);

// Cuts overlapping segments apart (fixed beats follow; then the later start,
// the earlier end, the larger zoom) and drops pieces shorter than 0.28 s.
std::vector<EditSegment> resolveOverlaps(const std::vector<EditSegment>& segments);

// Drops follow segments shorter than 1.2 s and fixed ones shorter than 0.45 s,
// then resolves overlaps again.
std::vector<EditSegment> finalizeSegments(const std::vector<EditSegment>& segments);

}  // namespace kestrova::AutoZoomGenerator
