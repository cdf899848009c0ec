/*
 * Turns keyboard events into keystroke badges. groupKeystrokes sorts a copy of the events by time
 * and uses normalizedKeys to clean each event's keys. It then drops blank or non-shortcut presses
 * and presses outside the kept ranges, lengthens short presses to 0.12 s and folds quick repeats
 * into the previous badge.
 */
#include "planning/auto_keystroke_plan.h"

#include "planning/tolerant_stable_sort.h"
#include "project/keyframes.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr double shortestBadge = 0.12;
constexpr double repeatWindow = 0.18;

bool insideKeptRange(double time, std::span<const TimeRange> keptRanges) {
    return std::any_of(keptRanges.begin(), keptRanges.end(), [&](const TimeRange& range) {
        // Each range is widened by timeTolerance at both ends.
        return range.start - timeTolerance <= time && time < range.end + timeTolerance;
    });
}

}  // namespace

QStringList AutoKeystrokePlan::normalizedKeys(const QStringList& keys) {
    QStringList cleaned;
    for (const QString& key : keys) {
        const QString trimmed = key.trimmed();
        if (!trimmed.isEmpty() && !cleaned.contains(trimmed)) cleaned.append(trimmed);
    }
    return cleaned;
}

std::vector<KeyboardEvent> AutoKeystrokePlan::groupKeystrokes(const std::vector<KeyboardEvent>& events,
                                                              std::span<const TimeRange> keptRanges) {
    std::vector<KeyboardEvent> ordered = events;
    tolerantStableSort(ordered, [](const KeyboardEvent& a, const KeyboardEvent& b) {
        // Events within timeTolerance of each other are ordered by how many keys they hold.
        if (std::abs(a.timestamp - b.timestamp) > timeTolerance) return a.timestamp < b.timestamp;
        return a.keys.size() < b.keys.size();
    });

    std::vector<KeyboardEvent> badges;
    for (const KeyboardEvent& event : ordered) {
        const QStringList keys = normalizedKeys(event.keys);
        if (keys.isEmpty() || !isShortcutKeyCombination(keys)) continue;
        const double t = event.timestamp;
        if (!insideKeptRange(t, keptRanges)) continue;
        const double d = std::max(event.duration, shortestBadge);

        KeyboardEvent badge;
        badge.id = QUuid::createUuid();
        badge.keys = keys;
        // A repeat is measured from the badge's first press. A badge at 1.00 s lasting 0.12 s
        // takes the same keys at 1.15 s (0.12 s) and becomes max(1.12, 1.27) − 1.00 = 0.27 s long.
        // A press at 1.30 s is 0.30 s after 1.00 s, so it starts a new badge.
        if (!badges.empty() && badges.back().keys == keys && t - badges.back().timestamp <= repeatWindow) {
            const KeyboardEvent& last = badges.back();
            badge.timestamp = last.timestamp;
            badge.duration = std::max(last.timestamp + last.duration, t + d) - last.timestamp;
            // The folded badge replaces the last one and takes a new id.
            badges.back() = badge;
        } else {
            badge.timestamp = t;
            badge.duration = d;
            badges.push_back(badge);
        }
    }
    return badges;
}

}  // namespace kestrova
