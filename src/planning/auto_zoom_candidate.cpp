/*
 * Finds moments worth zooming on from mouse data. telemetrySamples first keeps only the positions
 * inside the kept ranges, in time order, each with a normalised position and a smoothed speed
 * measured in frame diagonals per second. Three finders then scan that telemetry. clickCandidates
 * looks for the cursor settling near each click, dwellCandidates for rests that follow movement,
 * and followCandidates for sustained movement. Each finder emits candidates with its own padding,
 * fixed value, priority and score. medianPosition gives the centre point for runs.
 */
#include "planning/auto_zoom_candidate.h"

#include "project/keyframes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrova::AutoZoomGenerator {

namespace {

// A gap longer than this gives a sample a speed of 0. Raw speeds are capped at 5, and speed rises
// faster (0.1 s) than it falls (0.3 s).
constexpr double largestSpeedStep = 0.25;
constexpr double largestSpeed = 5;
constexpr double speedRiseTime = 0.1;
constexpr double speedFallTime = 0.3;

// A click has 1.2 s to settle: within 0.09 of its point, at a speed of at most 0.05, for 0.35 s.
constexpr double clickWindow = 1.2;
constexpr double settleRadius = 0.09;
constexpr double settleSpeed = 0.05;
constexpr double settleTime = 0.35;

constexpr double dwellMovingSpeed = 0.1;
constexpr double dwellStillSpeed = 0.03;
constexpr double dwellLatestStart = 1.4;
constexpr double dwellShortest = 0.85;
constexpr double dwellRadius = 0.09;

// Follow runs are samples faster than 0.12. Pauses of 0.22 s end them, and a run must last 0.7 s
// and cover a path of at least 0.22.
constexpr double followMovingSpeed = 0.12;
constexpr double followLongestPause = 0.22;
constexpr double followShortest = 0.7;
constexpr double followShortestPath = 0.22;

double distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

bool inKeptRange(double time, std::span<const TimeRange> keptRanges) {
    // keptRanges must be ascending by start. This finds the last range starting at or before
    // `time`, and its end counts as inside.
    const auto after = std::upper_bound(keptRanges.begin(), keptRanges.end(), time,
                                        [](double t, const TimeRange& range) { return t < range.start; });
    return after != keptRanges.begin() && time <= std::prev(after)->end;
}

// Reorders `values`. For {4,1,3,2}: middle 2, upper 3, lower = max of the first two after
// partitioning = 2, giving 2.5. An empty vector must not be passed.
double median(std::vector<double>& values) {
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1) return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + middle);
    return (lower + upper) / 2;
}

}  // namespace

QPointF normalizedPosition(const QPointF& position, double frameWidth, double frameHeight) {
    // A frame dimension below 1 takes the position as already normalised. Either way, the result
    // is clamped to 0...1.
    const double x = frameWidth >= 1 ? position.x() / frameWidth : position.x();
    const double y = frameHeight >= 1 ? position.y() / frameHeight : position.y();
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

std::vector<TelemetrySample> telemetrySamples(const std::vector<MousePositionSample>& positions, double frameWidth,
                                              double frameHeight, std::span<const TimeRange> keptRanges) {
    const auto earlier = [](const MousePositionSample& a, const MousePositionSample& b) {
        return a.timestamp < b.timestamp;
    };
    std::vector<MousePositionSample> sortedCopy;
    const std::vector<MousePositionSample>* ordered = &positions;
    // The input is copied only when it is out of order; the stable sort keeps samples with equal
    // timestamps in their order.
    if (!std::is_sorted(positions.begin(), positions.end(), earlier)) {
        sortedCopy = positions;
        std::stable_sort(sortedCopy.begin(), sortedCopy.end(), earlier);
        ordered = &sortedCopy;
    }

    // The diagonal is at least 1, so a zero-size frame does not divide by zero.
    const double diagonal = std::max(1.0, std::hypot(frameWidth, frameHeight));
    std::vector<TelemetrySample> telemetry;
    telemetry.reserve(ordered->size());
    for (const MousePositionSample& sample : *ordered) {
        const double t = sample.timestamp;
        if (!inKeptRange(t, keptRanges)) continue;
        double speed = 0;
        if (!telemetry.empty()) {
            const TelemetrySample& previous = telemetry.back();
            const double dt = t - previous.time;
            // The first sample, repeated timestamps and gaps above 0.25 s all get a speed of 0.
            if (dt > 0 && dt <= largestSpeedStep) {
                const double raw = distance(sample.position, previous.position) / dt / diagonal;
                const double target = std::clamp(raw, 0.0, largestSpeed);
                const double tau = previous.speedNorm < target ? speedRiseTime : speedFallTime;
                // Exponential smoothing toward the raw speed. From 0 toward 1 with dt 0.1 and tau
                // 0.1 it gives 0.5; from 1 toward 0 with tau 0.3 it gives 0.75.
                speed = previous.speedNorm + (target - previous.speedNorm) * dt / (dt + tau);
            }
        }
        telemetry.push_back({t, sample.position, normalizedPosition(sample.position, frameWidth, frameHeight), speed});
    }
    return telemetry;
}

QPointF medianPosition(std::span<const TelemetrySample> samples) {
    // With no samples, the centre of the frame is used.
    if (samples.empty()) return {0.5, 0.5};
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(samples.size());
    ys.reserve(samples.size());
    for (const TelemetrySample& sample : samples) {
        xs.push_back(sample.normalizedPosition.x());
        ys.push_back(sample.normalizedPosition.y());
    }
    return {median(xs), median(ys)};
}

std::vector<Candidate> clickCandidates(const std::vector<MouseClickEvent>& clicks,
                                       const std::vector<TelemetrySample>& telemetry, double frameWidth,
                                       double frameHeight) {
    std::vector<MouseClickEvent> ordered = clicks;
    std::stable_sort(ordered.begin(), ordered.end(), [](const MouseClickEvent& a, const MouseClickEvent& b) {
        return a.timestamp < b.timestamp;
    });

    std::vector<Candidate> candidates;
    for (const MouseClickEvent& click : ordered) {
        const double t = click.timestamp;
        const QPointF n = normalizedPosition(click.position, frameWidth, frameHeight);
        // The first telemetry sample at or after the click; telemetry must be sorted by time.
        auto sample = std::lower_bound(telemetry.begin(), telemetry.end(), t,
                                       [](const TelemetrySample& s, double time) { return s.time < time; });
        const double windowEnd = t + clickWindow;

        std::optional<double> endTime;
        double score = 10;
        // With no telemetry within 1.2 s after the click, the candidate simply runs 1.35 s past it
        // with score 10.
        if (sample == telemetry.end() || sample->time > windowEnd) {
            endTime = t + 1.35;
        } else {
            std::optional<double> runStart;
            for (; sample != telemetry.end() && sample->time <= windowEnd; ++sample) {
                const bool settled =
                    distance(sample->normalizedPosition, n) <= settleRadius && sample->speedNorm <= settleSpeed;
                if (!settled) {
                    runStart.reset();
                    continue;
                }
                if (!runStart) runStart = sample->time;
                // A settled run lasting 0.35 s, within tolerance, ends the search. A run from 1.00
                // s to 1.36 s ends the zoom at 2.01 s with a score of 11.44. Any unsettled sample
                // restarts the run.
                if ((sample->time - *runStart) + timeTolerance >= settleTime) {
                    endTime = sample->time + 0.65;
                    score = 10 + 4 * (sample->time - *runStart);
                    break;
                }
            }
        }
        // Clicks where the cursor never settles within the window are dropped.
        if (!endTime) continue;
        candidates.push_back({t - 0.2, *endTime, t, 1.85, n.x(), n.y(), ZoomMode::fixed, Priority::click, score});
    }
    return candidates;
}

std::vector<Candidate> dwellCandidates(const std::vector<TelemetrySample>& telemetry) {
    std::vector<Candidate> candidates;
    double lastMovement = 0;
    bool hasMoved = false;
    std::optional<size_t> runStart;
    const size_t last = telemetry.empty() ? 0 : telemetry.size() - 1;
    for (size_t i = 0; i < telemetry.size(); ++i) {
        const double t = telemetry[i].time;
        const double s = telemetry[i].speedNorm;
        if (s > dwellMovingSpeed) {
            lastMovement = t;
            hasMoved = true;
        }
        if (!runStart) {
            // A still run starts only after the cursor has moved, and no later than 1.4 s after
            // the last movement.
            if (s < dwellStillSpeed && hasMoved && t - lastMovement <= dwellLatestStart) runStart = i;
            else continue;
        }
        const bool still = s < dwellStillSpeed;
        // A still run continues until a moving sample arrives or the telemetry ends.
        if (still && i != last) continue;

        const size_t a = *runStart;
        // The run ends at the last still sample: the current one at the end of the data, otherwise
        // the one before.
        const size_t b = still ? i : std::max(i - 1, a);
        runStart.reset();
        const double ta = telemetry[a].time;
        const double tb = telemetry[b].time;
        const double d = tb - ta;
        if (d < dwellShortest) continue;
        const std::span<const TelemetrySample> run(telemetry.data() + a, b - a + 1);
        const QPointF m = medianPosition(run);
        // A run with any sample more than 0.09 from its median is dropped as drifting.
        const bool drifts = std::any_of(run.begin(), run.end(), [&](const TelemetrySample& sample) {
            return distance(sample.normalizedPosition, m) > dwellRadius;
        });
        if (drifts) continue;
        // The score is d + 5 for runs under 3 s and 8 for longer ones: a 1 s dwell scores 6.
        candidates.push_back({ta - 0.18, tb + 0.6, (ta + tb) / 2, 1.65, m.x(), m.y(), ZoomMode::fixed,
                              Priority::dwell, d < 3 ? d + 5 : 8});
    }
    return candidates;
}

std::vector<Candidate> followCandidates(const std::vector<TelemetrySample>& telemetry) {
    std::vector<Candidate> candidates;
    std::optional<size_t> runStart;
    double pathLength = 0;
    size_t lastMoving = 0;
    std::optional<double> pauseStart;
    const size_t last = telemetry.empty() ? 0 : telemetry.size() - 1;

    // Emits a follow candidate when the run is long enough in both time and path. Its score adds
    // the path, the time up to 3 s, and 3. Whether a candidate is emitted or not, the run state is
    // reset.
    const auto close = [&](size_t b) {
        const size_t a = *runStart;
        const double ta = telemetry[a].time;
        const double tb = telemetry[b].time;
        const double d = tb - ta;
        if (d >= followShortest && pathLength >= followShortestPath) {
            const QPointF m = medianPosition(std::span<const TelemetrySample>(telemetry.data() + a, b - a + 1));
            candidates.push_back({ta - 0.32, tb + 0.7, (ta + tb) / 2, 1.26, m.x(), m.y(), ZoomMode::followCursor,
                                  Priority::follow, pathLength + std::min(d, 3.0) + 3});
        }
        runStart.reset();
        pathLength = 0;
        pauseStart.reset();
    };

    for (size_t i = 0; i < telemetry.size(); ++i) {
        const double t = telemetry[i].time;
        if (telemetry[i].speedNorm > followMovingSpeed) {
            if (!runStart) {
                runStart = i;
                pathLength = 0;
            } else {
                // The path adds the normalised distance between successive fast samples, skipping
                // over slow samples in short pauses.
                pathLength += distance(telemetry[lastMoving].normalizedPosition, telemetry[i].normalizedPosition);
            }
            lastMoving = i;
            pauseStart.reset();
            // A run still moving at the last sample closes there.
            if (i == last) close(i);
            continue;
        }
        if (!runStart) continue;
        if (!pauseStart) pauseStart = t;
        // A pause of 0.22 s, or the end of the data, closes the run at its last fast sample, so
        // the trailing pause is not counted.
        if (t - *pauseStart >= followLongestPause || i == last) close(lastMoving);
    }
    return candidates;
}

}  // namespace kestrova::AutoZoomGenerator
