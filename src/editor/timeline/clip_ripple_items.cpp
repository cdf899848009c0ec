/*
 * Lays the clips end to end from 0 in start order, without their gaps. For example, clips 5–8 and
 * 1–3 become items 0–2 and 2–5, with a total of 5.
 */
#include "editor/timeline/clip_ripple_items.h"

#include <algorithm>

namespace kestrova {

ClipRipple clipRippleItems(const std::vector<TimelineClip>& clips) {
    std::vector<TimelineClip> sorted = clips;
    // The stable sort keeps clips with equal starts in their input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TimelineClip& a, const TimelineClip& b) { return a.startTime < b.startTime; });
    ClipRipple ripple;
    ripple.items.reserve(sorted.size());
    for (const TimelineClip& clip : sorted) {
        const double span = clip.endTime - clip.startTime;
        // A negative span fails this test, and so does NaN, so either counts as 0 and the running
        // total never goes down.
        const double length = span >= 0 ? span : 0;
        ripple.items.push_back({clip.id, clip, ripple.total, ripple.total + length});
        ripple.total += length;
    }
    return ripple;
}

}  // namespace kestrova
