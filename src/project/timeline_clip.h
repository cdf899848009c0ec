#pragma once

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace kestrova {

// One kept piece of the source, played at a speed. Equal when the identities are.
struct TimelineClip {
    QUuid id;
    double startTime = 0;  // in the source, seconds
    double endTime = 0;
    double speed = 1;  // minimumSpeed...maximumSpeed
    bool hasZoom = false;
    double zoomLevel = 1;
    double centerX = 0.5;
    double centerY = 0.5;

    static constexpr double minimumSpeed = 0.1;
    static constexpr double maximumSpeed = 8.0;

    // A speed held to minimumSpeed...maximumSpeed; not finite gives 1.
    static double speedInRange(double speed) {
        if (!std::isfinite(speed)) return 1;
        return std::clamp(speed, minimumSpeed, maximumSpeed);
    }

    bool operator==(const TimelineClip& other) const { return id == other.id; }
};

}  // namespace kestrova
