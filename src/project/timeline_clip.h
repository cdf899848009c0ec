#pragma once

#include <QUuid>

namespace kestrova {

// One kept piece of the source, played at a speed. Equal when the identities are.
struct TimelineClip {
    QUuid id;
    double startTime = 0;  // in the source, seconds
    double endTime = 0;
    double speed = 1;  // its users clamp it to minimumSpeed...maximumSpeed
    bool hasZoom = false;
    double zoomLevel = 1;
    double centerX = 0.5;
    double centerY = 0.5;

    static constexpr double minimumSpeed = 0.1;
    static constexpr double maximumSpeed = 8.0;

    bool operator==(const TimelineClip& other) const { return id == other.id; }
};

}  // namespace kestrova
