#pragma once

namespace kestrova {

// The vertical layout of the timeline content and its time axis inset, in
// points of the content (origin at its top-left corner, y down). From the
// top: the ruler band (0 to 24), then the card (24 to 190) holding the marker
// band (24 to 44) and three lanes of 42 with 4 between them: segments and
// clips (48 to 90), annotations (94 to 136), camera annotations (140 to 182).
struct TimelineLayout {
    // Horizontal inset of the time axis from both ends of the content.
    static constexpr double timelineInset = 30;
    static constexpr double rulerHeight = 24;
    static constexpr double cardHeight = 166;
    // The vertical centre of every full-height line: 24 + 166 / 2.
    static constexpr double cardCentre = 107;
    static constexpr double markerBandHeight = 20;
    static constexpr double laneHeight = 42;
    static constexpr double segmentLaneTop = 48;
    static constexpr double annotationLaneTop = 94;
    static constexpr double cameraLaneTop = 140;
    // Blocks begin 5 below their lane's top: 53, 99, 145.
    static constexpr double blockTopInLane = 5;
    static constexpr double contentHeight = 190;
    // The timeline view is a little taller than its content.
    static constexpr int viewHeight = 194;

    // Whether y lies in the lane beginning at `laneTop`, both edges included.
    static constexpr bool inLane(double y, double laneTop) { return laneTop <= y && y <= laneTop + laneHeight; }
};

}  // namespace kestrova
