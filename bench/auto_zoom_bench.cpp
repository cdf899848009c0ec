// Automatic zoom on a one-hour recording: 216,000 mouse positions at 60 Hz
// with travels, about 2,000 clicks, rests, typing pauses and slow wandering,
// on a timeline with clips, cuts and a few manual zooms.

#include "planning/auto_zoom_generator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

using namespace kestrova;

namespace {

// Frame size in pixels and length in seconds given to the generator; 216,000 samples at 60 Hz fill
// exactly 3600 s, so sample i falls at i / 60 seconds.
constexpr double width = 1920;
constexpr double height = 1080;
constexpr double duration = 3600;
constexpr int sampleCount = 216'000;

// A fixed pseudo-random sequence, the same on every platform.
class Sequence {
public:
    // Each call advances a 64-bit linear congruential state that wraps modulo 2^64, since unsigned
    // overflow is defined, then keeps the top 53 bits and divides by 2^53, giving a double in [0,
    // 1).
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state_ >> 11) / double(1ULL << 53);
    }
    // Uniform in [low, high); e.g. between(40, 1880) with next() = 0.5 gives 960.
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    // The fixed seed makes oneHour() build the same recording on every run, which the check of two
    // runs below relies on.
    uint64_t state_ = 0x5eed;
};

struct Recording {
    std::vector<MousePositionSample> positions;
    std::vector<MouseClickEvent> clicks;
};

Recording oneHour() {
    Recording recording;
    Sequence random;
    QPointF at(width / 2, height / 2);
    int i = 0;
    // Appends samples from the shared index i up to end, never past sampleCount, so the last
    // episode is cut off at one hour; `where` maps an absolute sample index to a position.
    const auto sampleUntil = [&](int end, const auto& where) {
        for (; i < end && i < sampleCount; ++i) {
            MousePositionSample sample;
            sample.timestamp = i / 60.0;
            sample.position = where(i);
            recording.positions.push_back(sample);
        }
    };
    // Each pass is one eased travel followed by one of three episodes, all of which advance i.
    while (i < sampleCount) {
        // Travel to a new place, eased.
        const QPointF from = at;
        const QPointF to(random.between(40, width - 40), random.between(40, height - 40));
        const int start = i;
        // 0.3 to 1.5 s gives 18 to 89 frames after truncation, so travel is never zero in the
        // division below.
        const int travel = int(random.between(0.3, 1.5) * 60);
        sampleUntil(start + travel, [&](int k) {
            // Cosine ease from 0 at k = start towards 1; e.g. travel 60 and k - start = 30 give f
            // = 0.5, halfway.
            const double f = 0.5 - 0.5 * std::cos(M_PI * (k - start) / travel);
            return from + (to - from) * f;
        });
        // The last eased sample stops one step short of `to`, so the cursor is set there exactly.
        at = to;
        // Episodes: below 0.65 clicks (65 %), below 0.8 typing (15 %), otherwise wandering (20 %).
        const double kind = random.next();
        if (kind < 0.65) {
            // Click where the cursor lands, maybe again, then rest with a little jitter.
            const int clicks = 2 + int(random.next() * 2.99);
            for (int c = 0; c < clicks; ++c) {
                MouseClickEvent click;
                // Clicks are 25 frames (about 0.42 s) apart from the current sample; any at or
                // past one hour are dropped.
                click.timestamp = (i + c * 25) / 60.0;
                click.position = at;
                click.isLeftClick = random.next() < 0.9;
                if (click.timestamp < duration) recording.clicks.push_back(click);
            }
            // The rest jitters within one pixel of where the clicks landed.
            sampleUntil(i + int(random.between(0.8, 3.0) * 60),
                        [&](int k) { return at + QPointF(std::sin(k * 0.3), std::cos(k * 0.2)); });
        } else if (kind < 0.8) {
            // Typing: the pointer sits still for a while.
            sampleUntil(i + int(random.between(2, 6) * 60), [&](int) { return at; });
        } else {
            // Slow wandering.
            const QPointF drift(random.between(-40, 40), random.between(-40, 40));
            // Anchors the drift so the wander starts at `at` and moves `drift` pixels per second.
            const int begin = i;
            sampleUntil(i + int(random.between(1, 4) * 60),
                        [&](int k) { return at + drift * ((k - begin) / 60.0); });
        }
    }
    return recording;
}

// Twelve 295 s clips every 300 s, the last ending at 3595 s; i = 3, 7 and 11 play at 1.5×.
std::vector<TimelineClip> clips() {
    std::vector<TimelineClip> result;
    for (int i = 0; i < 12; ++i) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.startTime = i * 300.0;
        clip.endTime = i * 300.0 + 295.0;  // 5 s cut between clips
        clip.speed = i % 4 == 3 ? 1.5 : 1.0;
        result.push_back(clip);
    }
    return result;
}

// One segment of `type` per (start, end) pair, each with a new id and zoom level 2.
std::vector<EditSegment> spans(SegmentType type, std::initializer_list<std::pair<double, double>> ranges) {
    std::vector<EditSegment> result;
    for (const auto& [start, end] : ranges) {
        EditSegment s;
        s.id = QUuid::createUuid();
        s.type = type;
        s.startTime = start;
        s.endTime = end;
        s.zoomLevel = 2;
        result.push_back(s);
    }
    return result;
}

// The recording, clips and edits are built once, outside the timed loop, so only generateSegments
// is timed.
void BM_AutoZoomOneHour(benchmark::State& state) {
    const Recording recording = oneHour();
    const std::vector<TimelineClip> timelineClips = clips();
    const std::vector<EditSegment> trims = spans(SegmentType::trim, {{100, 130}, {1800, 1815}, {3000, 3060}});
    const std::vector<EditSegment> manual = spans(SegmentType::zoom, {{200, 210}, {1200, 1230}, {2500, 2504}});
    const auto run = [&] {
        return AutoZoomGenerator::generateSegments(recording.positions, recording.clicks, width, height, duration,
                                                   timelineClips, 2.0, 3590.0, trims, manual);
    };

    // Deterministic apart from identities.
    const std::vector<EditSegment> first = run();
    // Two untimed runs are compared by exact equality of start, end, mode and centre X; ids are
    // left out.
    const std::vector<EditSegment> second = run();
    bool same = first.size() == second.size();
    for (size_t i = 0; same && i < first.size(); ++i) {
        same = first[i].startTime == second[i].startTime && first[i].endTime == second[i].endTime &&
               first[i].zoomMode == second[i].zoomMode && first[i].centerX == second[i].centerX;
    }
    // Skipping before the loop means no timed iterations run, so a nondeterministic generator
    // yields no figures.
    if (!same) state.SkipWithError("two runs gave different segments");

    size_t segments = 0;
    for (auto _ : state) {
        const std::vector<EditSegment> result = run();
        segments = result.size();
        // Keeps the result from being optimised away.
        benchmark::DoNotOptimize(result.data());
    }
    // Clicks counts only those kept before one hour.
    state.counters["positions"] = double(recording.positions.size());
    state.counters["clicks"] = double(recording.clicks.size());
    state.counters["segments"] = double(segments);
}
BENCHMARK(BM_AutoZoomOneHour)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
