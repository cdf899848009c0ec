#pragma once

#include <QEasingCurve>

namespace kestrova::platform {

// How an animated value travels from where it is to a new target over time:
// an ease (in-out or out, cubic Bézier) of a fixed duration, or a spring
// given by its response (the period of its undamped swing) and its damping
// fraction (1 reaches the target without passing it; below 1 it passes it a
// little and settles back).
class MotionCurve {
public:
    // The curve (0.42, 0) (0.58, 1).
    static MotionCurve easeInOut(double seconds);
    // The curve (0, 0) (0.58, 1).
    static MotionCurve easeOut(double seconds);
    static MotionCurve spring(double response, double dampingFraction);

    // How long the motion runs, in seconds: an ease's duration; a spring's
    // time until it stays within 0.1 % of the way of its target.
    double duration() const { return duration_; }
    // The share of the way covered `seconds` after the start: 0 at the start,
    // exactly 1 from the duration on; a spring may pass 1 on the way.
    double progress(double seconds) const;

private:
    MotionCurve() = default;

    double duration_ = 0;
    QEasingCurve ease_;
    bool isSpring_ = false;
    double angularFrequency_ = 0;
    double dampingFraction_ = 1;
};

}  // namespace kestrova::platform
