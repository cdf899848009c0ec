#pragma once

#include "project/segment_enums.h"
#include "records/mouse_track_data.h"
#include "planning/time_range.h"

#include <QPointF>

#include <optional>
#include <span>
#include <vector>

// The first half of automatic zoom: mouse positions become telemetry (kept
// positions with a normalised position and a smoothed speed), and the
// telemetry yields the moments worth a zoom: clicks where the cursor settles,
// dwells, and longer movements to follow.

namespace kestrova::AutoZoomGenerator {

// The kind of a candidate; a larger value is the stronger kind.
enum class Priority { follow = 0, dwell = 1, click = 2 };

struct TelemetrySample {
    double time = 0;
    QPointF position;            // pixels
    QPointF normalizedPosition;  // 0...1 of the frame
    double speedNorm = 0;        // smoothed, frame diagonals per second, 0...5
};

// A proposed zoom: a span with the moment it is about, a level, a centre and a score.
struct Candidate {
    double startTime = 0;
    double endTime = 0;
    double anchorTime = 0;
    double zoomLevel = 1;
    double centerX = 0.5;
    double centerY = 0.5;
    ZoomMode zoomMode = ZoomMode::fixed;
    Priority priority = Priority::follow;
    double score = 0;

    double duration() const { return endTime - startTime; }
    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// A pixel position as a fraction of the frame; a dimension below one pixel
// leaves its coordinate undivided. Clamped to 0...1.
QPointF normalizedPosition(const QPointF& position, double frameWidth, double frameHeight);

// One sample per position inside a kept range (ends included), in time order.
// `keptRanges` are merged (mergedRanges).
std::vector<TelemetrySample> telemetrySamples(const std::vector<MousePositionSample>& positions, double frameWidth,
                                              double frameHeight, std::span<const TimeRange> keptRanges);

// Median of the normalised x values and, separately, of the y values; (0.5, 0.5) when empty.
QPointF medianPosition(std::span<const TelemetrySample> samples);

// Click candidates in click-time order.
std::vector<Candidate> clickCandidates(const std::vector<MouseClickEvent>& clicks,
                                       const std::vector<TelemetrySample>& telemetry, double frameWidth,
                                       double frameHeight);
std::vector<Candidate> dwellCandidates(const std::vector<TelemetrySample>& telemetry);
std::vector<Candidate> followCandidates(const std::vector<TelemetrySample>& telemetry);

}  // namespace kestrova::AutoZoomGenerator
