/*
 * Computes the timeline zoom from the recording's length and its items' lengths. Item durations
 * feed the adaptive zoom, which gives both the default zoom and, times four, one candidate for the
 * bound. The step, snap, slider and label helpers map user input onto the same grid. A hash of the
 * content in tenths of a second lets callers tell when the adaptive zoom must be worked out again.
 */
#include "editor/timeline/timeline_zoom.h"

#include "platform/core/enum_text.h"
#include "project/annotation.h"
#include "project/edit_segment.h"
#include "project/timeline_clip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {

namespace {

// Items this long or shorter count as empty, and a duration this short makes the adaptive zoom 1
// and the bound 10.
constexpr double minimumItemDuration = 0.0001;

// Holds a zoom within 1 and upperBound; if upperBound is below 1 the max wins and the result is 1.
double clampedZoom(double zoom, double upperBound) { return std::max(std::min(zoom, upperBound), 1.0); }

// FNV-1a over the values fed in.
class SignatureHash {
public:
    // Feeds the eight bytes low byte first, so the hash does not depend on the machine's byte
    // order.
    void add(int64_t value) {
        for (int i = 0; i < 8; ++i) addByte(uint8_t(uint64_t(value) >> (8 * i)));
    }
    void add(const QByteArray& bytes) {
        for (char byte : bytes) addByte(uint8_t(byte));
        // Appending the length keeps neighbouring byte arrays apart, so bytes moved from one array
        // to the next change the hash.
        add(int64_t(bytes.size()));
    }
    void addTenths(double seconds) {
        // The model holds finite times; anything else hashes as one value.
        const double tenths = std::round(seconds * 10);
        // Casting a non-finite or huge double to int64_t is undefined, so such values fall back to
        // the int64 minimum; 12.34 s goes in as 123 tenths.
        constexpr double limit = double(std::numeric_limits<int64_t>::max() / 2);
        add(std::isfinite(tenths) && std::abs(tenths) < limit ? int64_t(tenths) : std::numeric_limits<int64_t>::min());
    }
    uint64_t value() const { return hash_; }

private:
    void addByte(uint8_t byte) {
        hash_ ^= byte;
        hash_ *= 1099511628211ull;
    }
    uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

// Zoom 7.9 gives 0.25, 8 gives 1, 119 gives 5 and 120 gives 10.
double timelineZoomStep(double zoom) {
    if (zoom < 8) return 0.25;
    if (zoom < 30) return 1;
    if (zoom < 120) return 5;
    return 10;
}

double snapTimelineZoom(double zoom, double upperBound) {
    // The step is picked from the unsnapped value: 7.9 at step 0.25 rounds 31.6 to 32 steps,
    // giving 8; 33 at step 5 rounds 6.6 to 7 steps, giving 35.
    const double value = std::max(zoom, 1.0);
    const double step = timelineZoomStep(value);
    return clampedZoom(step * std::round(value / step), upperBound);
}

std::vector<double> timelineItemDurations(const std::vector<EditSegment>& segments,
                                          const std::vector<Annotation>& annotations,
                                          const std::vector<TimelineClip>& clips) {
    std::vector<double> lengths;
    const auto add = [&](double start, double end) {
        // A reversed span counts as zero length and so is dropped by the threshold.
        const double length = std::max(end - start, 0.0);
        if (length > minimumItemDuration) lengths.push_back(length);
    };
    for (const EditSegment& segment : segments) add(segment.startTime, segment.endTime);
    for (const Annotation& annotation : annotations) {
        if (annotation.type != AnnotationType::camera) add(annotation.startTime, annotation.endTime);
    }
    if (clips.size() > 1) {
        for (const TimelineClip& clip : clips) add(clip.startTime, clip.endTime);
    }
    return lengths;
}

double adaptiveTimelineZoom(std::vector<double> itemDurations, double duration) {
    if (duration <= minimumItemDuration) return 1;
    double scale = 1500;
    if (!itemDurations.empty()) {
        std::sort(itemDurations.begin(), itemDurations.end());
        const size_t count = itemDurations.size();
        // The 20th percentile by index: with 7 items 7/5 = 1 picks the second shortest; with fewer
        // than 5 items it is the shortest.
        const double representative = itemDurations[std::min(count / 5, count - 1)];
        // Items 4 s or longer fix the scale at 6000; shorter ones scale it with their length,
        // never below 0.65 s, so very short items push the zoom no further than 0.65 s would.
        scale = representative < 4 ? std::max(representative, 0.65) * 1500 : 6000;
    }
    double visibleSeconds = 45;
    // Up to 3 minutes the whole recording is the visible span, so this term is 1 for any duration
    // of 1 s or more; longer recordings show 90, 60 or 45 s at once.
    if (duration <= 180) {
        visibleSeconds = std::max(duration, 1.0);
    } else if (duration <= 600) {
        visibleSeconds = 90;
    } else if (duration <= 1800) {
        visibleSeconds = 60;
    }
    // Duration 1000 s with a 1 s item: scale 1500, 1000/60 ≈ 16.7 against 1000 × 26 / 1500 ≈ 17.3,
    // so raw 17.3 snaps on step 1 to 17.
    const double raw = std::max(duration / visibleSeconds, duration * 26 / scale);
    // Values at or past the limit skip snapping and return the limit exactly.
    if (raw >= timelineZoomLimit) return timelineZoomLimit;
    return snapTimelineZoom(raw, timelineZoomLimit);
}

double maxTimelineZoom(const std::vector<double>& itemDurations, double duration) {
    if (duration <= minimumItemDuration) return 10;
    // Duration 1000 s with adaptive 17: four times is 68, a tenth of the duration is 100, so the
    // bound is 100.
    const double adaptive = 4 * adaptiveTimelineZoom(itemDurations, duration);
    return std::min(std::max({10.0, adaptive, duration / 10}), timelineZoomLimit);
}

double zoomedTimelineIn(double zoom, double upperBound) {
    // The step is taken at the current zoom and the sum snapped again, so 7.75 goes to 8 and 8
    // goes to 9; a bound off the grid is restored by the final clamp when snapping overshoots it.
    return snapTimelineZoom(std::min(zoom + timelineZoomStep(zoom), upperBound), upperBound);
}

double zoomedTimelineOut(double zoom, double upperBound) {
    // Out from 8 takes step 1 to 7; from 1 the result 0.75 is raised back to 1 by snapping.
    return snapTimelineZoom(std::min(zoom - timelineZoomStep(zoom), upperBound), upperBound);
}

double timelineZoomSliderPosition(double zoom, double upperBound) {
    if (upperBound <= 1) return 0;
    // With bound 100 a zoom of 10 sits at position 0.5.
    return std::log(clampedZoom(zoom, upperBound)) / std::log(upperBound);
}

double timelineZoomForSliderPosition(double position, double upperBound) {
    // A bound at or below 1 pins the zoom at 1; otherwise position 0.5 with bound 100 gives 10,
    // then snapped.
    const double target = upperBound <= 1 ? 1 : std::pow(upperBound, std::clamp(position, 0.0, 1.0));
    return snapTimelineZoom(std::min(target, upperBound), upperBound);
}

QString timelineZoomLabel(double zoom) {
    // 1.75 shows as "175%", 15.2 as "15x".
    if (zoom < 10) return QString::number(std::llround(zoom * 100)) + QLatin1Char('%');
    return QString::number(std::llround(zoom)) + QLatin1Char('x');
}

// Ids go in as their RFC 4122 bytes and times as rounded tenths, so a time change that rounds to
// the same tenth leaves the signature unchanged.
uint64_t timelineChangeSignature(double duration, const std::vector<EditSegment>& segments,
                                 const std::vector<Annotation>& annotations, const std::vector<TimelineClip>& clips) {
    SignatureHash hash;
    hash.addTenths(duration);
    for (const EditSegment& segment : segments) {
        hash.add(segment.id.toRfc4122());
        hash.addTenths(segment.startTime);
        hash.addTenths(segment.endTime);
    }
    for (const Annotation& annotation : annotations) {
        hash.add(annotation.id.toRfc4122());
        // The type goes in as its text, so a change of type alone changes the signature.
        hash.add(enumText(annotation.type).toUtf8());
        hash.addTenths(annotation.startTime);
        hash.addTenths(annotation.endTime);
    }
    for (const TimelineClip& clip : clips) {
        hash.add(clip.id.toRfc4122());
        hash.addTenths(clip.startTime);
        hash.addTenths(clip.endTime);
    }
    return hash.value();
}

}  // namespace kestrova
