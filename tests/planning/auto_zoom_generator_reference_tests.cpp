/*
 * Compares generateSegments with plainGenerate, which runs each stage again from the public
 * helpers. The plain pipeline builds kept ranges from the export time map, smooths telemetry
 * inside them and places clicks, then dwells, then follows, each against a growing blocked list.
 * It then chooses fixed and follow pieces within shares of kept time and turns them into zoom
 * segments through resolveOverlaps and finalizeSegments. Seeded random edits from randomEdit feed
 * both paths, and every segment field except the id must match bit for bit.
 */
#include "planning/auto_zoom_generator.h"
#include "planning/auto_zoom_selection.h"
#include "planning/export_time_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

// The generator looks up kept time by binary search, keeps blocked time merged
// as pieces are placed, looks only at ranges near each candidate and checks
// the spacing against the nearest chosen anchors. Here the same passes are
// written the plain way (linear look-ups, every carve against the whole
// blocked list, every spacing check against all chosen anchors), and both must
// agree exactly on random edits full of ties and near-tolerance gaps.

namespace kestrova {
namespace {

using namespace AutoZoomGenerator;

std::vector<TelemetrySample> plainTelemetry(std::vector<MousePositionSample> positions, double width, double height,
                                            const std::vector<TimeRange>& kept) {
    // The sort is stable, so samples with equal timestamps keep their input order and the result
    // does not depend on how the sort breaks ties.
    std::stable_sort(positions.begin(), positions.end(),
                     [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    // The diagonal is floored at 1, so a zero-sized frame cannot cause a division by zero.
    const double diagonal = std::max(1.0, std::hypot(width, height));
    std::vector<TelemetrySample> telemetry;
    for (const MousePositionSample& p : positions) {
        const double t = p.timestamp;
        // Both range ends count as kept; a dropped sample also never becomes the previous sample
        // for smoothing.
        if (std::none_of(kept.begin(), kept.end(), [&](const TimeRange& r) { return r.start <= t && t <= r.end; })) {
            continue;
        }
        double speed = 0;
        if (!telemetry.empty()) {
            const TelemetrySample& previous = telemetry.back();
            const double dt = t - previous.time;
            // Equal timestamps or a gap over 0.25 s leave the speed at 0, which restarts
            // smoothing.
            if (dt > 0 && dt <= 0.25) {
                const QPointF d = p.position - previous.position;
                // The target is in frame diagonals per second, clamped to [0, 5].
                const double target = std::clamp(std::hypot(d.x(), d.y()) / dt / diagonal, 0.0, 5.0);
                const double tau = previous.speedNorm < target ? 0.1 : 0.3;
                // A first-order step toward the target: rising from 0 toward 1 over 0.05 s gives
                // 0.05 / 0.15, about 0.333.
                speed = previous.speedNorm + (target - previous.speedNorm) * dt / (dt + tau);
            }
        }
        telemetry.push_back({t, p.position, normalizedPosition(p.position, width, height), speed});
    }
    return telemetry;
}

// lead and trail widen each placed piece before it blocks the candidates placed after it.
struct Margins {
    double lead;
    double trail;
};

std::vector<Candidate> plainPlacing(std::vector<Candidate> candidates, const std::vector<TimeRange>& kept,
                                    const std::vector<TimeRange>& fixedBlocked, std::optional<Margins> margins) {
    // Each candidate, in placement order, is carved against the fixed blocked list plus every
    // piece placed so far; without margins, placed pieces do not block each other.
    sortIntoPlacementOrder(candidates);
    std::vector<Candidate> placed;
    for (const Candidate& candidate : candidates) {
        std::vector<TimeRange> blocked = fixedBlocked;
        if (margins) {
            for (const Candidate& p : placed) blocked.push_back({p.startTime - margins->lead, p.endTime + margins->trail});
        }
        for (const Candidate& piece : carveCandidate(candidate, kept, blocked)) placed.push_back(piece);
    }
    sortIntoStartOrder(placed);
    return placed;
}

// Greedy choice in selection order: pieces shorter than 0.45 s for fixed or 1.2 s for follow are
// dropped, and any piece anchored within the spacing of a chosen one is skipped.
std::vector<Candidate> plainChoice(const std::vector<Candidate>& candidates, bool fixed, double share) {
    std::vector<Candidate> ordered;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(ordered),
                 [&](const Candidate& c) { return c.duration() >= (fixed ? 0.45 : 1.2); });
    if (fixed) sortIntoFixedSelectionOrder(ordered);
    else sortIntoFollowSelectionOrder(ordered);
    const double spacing = fixed ? 4.5 : 2.5;
    std::vector<Candidate> chosen;
    double used = 0;
    for (const Candidate& c : ordered) {
        if (std::any_of(chosen.begin(), chosen.end(),
                        [&](const Candidate& x) { return std::abs(c.anchorTime - x.anchorTime) < spacing; })) {
            continue;
        }
        // For fixed pieces with a share of 0 or less the budget is skipped and only spacing limits
        // the choice; otherwise a piece must fit the share within 0.0001. For example, with a 38 s
        // share and 35 s used, a 10 s piece is skipped but a later 3 s piece fits.
        if ((!fixed || share > 0) && used + c.duration() > share + 0.0001) continue;
        chosen.push_back(c);
        used += c.duration();
    }
    sortIntoStartOrder(chosen);
    return chosen;
}

// Gathers everything generateSegments takes apart from the frame size.
struct Edit {
    std::vector<MousePositionSample> positions;
    std::vector<MouseClickEvent> clicks;
    double duration = 0;
    std::vector<TimelineClip> clips;
    double headTrim = 0;
    double tailTrim = 0;
    std::vector<EditSegment> trims;
    std::vector<EditSegment> existing;
};

std::vector<EditSegment> plainGenerate(const Edit& e, double width, double height) {
    std::vector<TimeRange> pieces;
    // Kept time is the source span of each export clip left after clips, trims and the head and
    // tail values, merged into disjoint ranges.
    for (const ExportTimelineClip& c : buildExportTimeMap(e.clips, e.trims, e.headTrim, e.tailTrim, e.duration).clips) {
        pieces.push_back({c.sourceStart, c.sourceEnd});
    }
    const std::vector<TimeRange> kept = mergedRanges(pieces);
    // When nothing is kept, no zooms are made.
    if (kept.empty()) return {};
    double keptTotal = 0;
    for (const TimeRange& r : kept) keptTotal += r.length();
    std::vector<TimeRange> manual;
    for (const EditSegment& s : e.existing) {
        if (s.type == SegmentType::zoom && s.origin == SegmentOrigin::manual) manual.push_back({s.startTime, s.endTime});
    }
    // Returns a copy of a with b appended, leaving the callers' lists unchanged.
    const auto with = [](std::vector<TimeRange> a, const std::vector<TimeRange>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    const std::vector<TelemetrySample> telemetry = plainTelemetry(e.positions, width, height, kept);
    const std::vector<Candidate> clickPieces =
        plainPlacing(clickCandidates(e.clicks, telemetry, width, height), kept, manual, std::nullopt);
    // Dwells avoid manual zooms and click pieces widened 0.2 s before and 0.4 s after, and each
    // placed dwell blocks 0.35 s after itself.
    const std::vector<Candidate> dwellPieces = plainPlacing(
        dwellCandidates(telemetry), kept, with(manual, blockedRanges(clickPieces, 0.2, 0.4)), Margins{0, 0.35});
    std::vector<Candidate> fixedPieces = clickPieces;
    fixedPieces.insert(fixedPieces.end(), dwellPieces.begin(), dwellPieces.end());
    // Click and dwell pieces are merged first, then chosen within 38% of kept time.
    const std::vector<Candidate> fixed = plainChoice(mergedFixedCandidates(fixedPieces), true, 0.38 * keptTotal);
    const std::vector<Candidate> followPieces = plainPlacing(
        followCandidates(telemetry), kept, with(manual, blockedRanges(fixed, 0.16, 0.55)), Margins{0.35, 0.35});
    // Follow zooms may use what is left of 52% of kept time: with 100 s kept and 45 s of fixed
    // zooms, that is 7 s; with nothing left, no follow zooms are chosen.
    const double followShare = 0.52 * keptTotal - totalDuration(fixed);
    const std::vector<Candidate> follow =
        followShare > 0 ? plainChoice(followPieces, false, followShare) : std::vector<Candidate>{};

    std::vector<EditSegment> segments;
    for (const std::vector<Candidate>* chosen : {&fixed, &follow}) {
        for (const Candidate& c : *chosen) {
            EditSegment s;
            s.type = SegmentType::zoom;
            s.startTime = c.startTime;
            s.endTime = c.endTime;
            s.zoomLevel = c.zoomLevel;
            s.centerX = c.centerX;
            s.centerY = c.centerY;
            s.zoomMode = c.zoomMode;
            s.origin = SegmentOrigin::autoGenerated;
            // Each segment gets a fresh id, which is why the test never compares ids.
            s.id = QUuid::createUuid();
            segments.push_back(s);
        }
    }
    return finalizeSegments(resolveOverlaps(segments));
}

// A random recording: rests, slow drifts and fast moves sampled at 60 Hz or
// 20 Hz with occasional gaps; clicks, trims, clips and manual zooms on a
// 0.05 s grid, some nudged by half, once or twice the 0.0001 s tolerance.
Edit randomEdit(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    // Rounds a uniform value in [0, max) down to a multiple of step.
    const auto grid = [&](double step, double max) { return std::floor(unit(rng) * max / step) * step; };
    const auto nudge = [&] {
        const double r = unit(rng);
        return r < 0.2 ? 0.00005 : r < 0.3 ? -0.00005 : r < 0.4 ? 0.0001 : r < 0.5 ? 0.0002 : 0.0;
    };
    Edit e;
    e.duration = 20 + grid(1, 60);
    QPointF p(960, 540);
    int motion = 0;
    double motionUntil = 0;
    // 3% of steps are 0.3 s, past the 0.25 s smoothing gap; the others are 1/60 s or 0.05 s with
    // equal odds.
    for (double t = 0; t < e.duration; t += unit(rng) < 0.03 ? 0.3 : unit(rng) < 0.5 ? 1.0 / 60 : 0.05) {
        if (t >= motionUntil) {
            // Motion 0 rests, 1 jumps up to 40 px per axis each step and 2 drifts up to 2 px; each
            // spell lasts 0.2 to 4.1 s.
            motion = int(unit(rng) * 3);
            motionUntil = t + 0.2 + grid(0.1, 4);
        }
        const double reach = motion == 1 ? 80 : motion == 2 ? 4 : 0;
        p += QPointF((unit(rng) - 0.5) * reach, (unit(rng) - 0.5) * reach);
        p = QPointF(std::clamp(p.x(), 0.0, 1920.0), std::clamp(p.y(), 0.0, 1080.0));
        MousePositionSample sample;
        sample.timestamp = t;
        sample.position = p;
        e.positions.push_back(sample);
    }
    for (int i = int(unit(rng) * 12); i > 0; --i) {
        MouseClickEvent click;
        click.timestamp = grid(0.05, e.duration) + nudge();
        // unit is below 1 and a recording of at least 20 s always has samples, so the index stays
        // in range.
        click.position = e.positions[size_t(unit(rng) * double(e.positions.size()))].position;
        e.clicks.push_back(click);
    }
    for (int i = int(unit(rng) * 3); i > 0; --i) {
        EditSegment trim;
        trim.type = SegmentType::trim;
        trim.startTime = grid(0.5, e.duration);
        trim.endTime = trim.startTime + grid(0.05, 3) + nudge();
        e.trims.push_back(trim);
    }
    for (int i = int(unit(rng) * 3); i > 0; --i) {
        EditSegment manual;
        manual.id = QUuid::createUuid();
        manual.type = SegmentType::zoom;
        manual.origin = i % 2 ? SegmentOrigin::manual : SegmentOrigin::autoGenerated;
        manual.startTime = grid(0.05, e.duration) + nudge();
        manual.endTime = manual.startTime + grid(0.05, 4);
        e.existing.push_back(manual);
    }
    if (unit(rng) < 0.4) {
        for (double start = 0; start < e.duration;) {
            TimelineClip clip;
            clip.startTime = start;
            clip.endTime = start + 2 + grid(0.5, 10);
            e.clips.push_back(clip);
            // Half the gaps between clips are touching or tolerance-close nudges and the rest are
            // up to 2 s.
            start = clip.endTime + (unit(rng) < 0.5 ? nudge() : grid(0.05, 2));
        }
    }
    if (unit(rng) < 0.3) e.headTrim = grid(0.05, 3);
    if (unit(rng) < 0.3) e.tailTrim = e.duration - grid(0.05, 3);
    return e;
}

TEST(AutoZoomGeneratorReference, FastPassesAgreeWithThePlainPassesExactly) {
    // A fixed seed makes each failing round reproducible.
    std::mt19937 rng(20261212);
    for (int round = 0; round < 400; ++round) {
        const Edit e = randomEdit(rng);
        const std::vector<EditSegment> fast =
            generateSegments(e.positions, e.clicks, 1920, 1080, e.duration, e.clips, e.headTrim, e.tailTrim, e.trims,
                             e.existing);
        const std::vector<EditSegment> plain = plainGenerate(e, 1920, 1080);
        ASSERT_EQ(fast.size(), plain.size()) << "round " << round;
        for (size_t i = 0; i < fast.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", segment " << i);
            // Exact equality is intended: both paths must perform the same arithmetic.
            EXPECT_EQ(fast[i].startTime, plain[i].startTime);
            EXPECT_EQ(fast[i].endTime, plain[i].endTime);
            EXPECT_EQ(fast[i].zoomLevel, plain[i].zoomLevel);
            EXPECT_EQ(fast[i].centerX, plain[i].centerX);
            EXPECT_EQ(fast[i].centerY, plain[i].centerY);
            EXPECT_EQ(fast[i].zoomMode, plain[i].zoomMode);
        }
    }
}

}  // namespace
}  // namespace kestrova
