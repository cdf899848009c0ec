#pragma once

#include "planning/time_range.h"
#include "records/keyboard_track_data.h"

#include <QStringList>

#include <span>
#include <vector>

namespace kestrova {

// One keystroke badge the editor places on its timeline: a span and its key names.
struct AutoKeystrokePlan {
    double startTime = 0;
    double endTime = 0;
    QStringList keys;

    friend bool operator==(const AutoKeystrokePlan&, const AutoKeystrokePlan&) = default;

    // The shortcut presses worth a badge: cleaned key names, presses inside
    // the kept ranges only, at least 0.12 s each, and a repeat of the same
    // combination within 0.18 s of a badge's first press folded into it. In
    // time order, each with a new identity.
    static std::vector<KeyboardEvent> groupKeystrokes(const std::vector<KeyboardEvent>& events,
                                                      std::span<const TimeRange> keptRanges);

    // Key names trimmed, without empty names and without repeats, in first-seen order.
    static QStringList normalizedKeys(const QStringList& keys);
};

}  // namespace kestrova
