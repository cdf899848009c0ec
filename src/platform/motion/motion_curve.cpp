/*
 * Builds the curves behind animated values. The two eases wrap one cubic Bézier segment ending at
 * (1, 1), with a duration clamped to be non-negative. The spring turns response and damping into
 * an angular frequency and a settling time. progress maps elapsed seconds to the share of the way
 * and pins both ends to 0 and 1, so a caller stepping past the duration lands on the target.
 */
#include "platform/motion/motion_curve.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrova::platform {

namespace {

// A spring counts as settled once it stays this close to its target, as a
// share of the way.
constexpr double settledShare = 0.001;

QEasingCurve cubicBezier(QPointF first, QPointF second) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

}  // namespace

MotionCurve MotionCurve::easeInOut(double seconds) {
    MotionCurve curve;
    curve.duration_ = std::max(seconds, 0.0);
    curve.ease_ = cubicBezier(QPointF(0.42, 0), QPointF(0.58, 1));
    return curve;
}

MotionCurve MotionCurve::easeOut(double seconds) {
    MotionCurve curve;
    curve.duration_ = std::max(seconds, 0.0);
    curve.ease_ = cubicBezier(QPointF(0, 0), QPointF(0.58, 1));
    return curve;
}

MotionCurve MotionCurve::spring(double response, double dampingFraction) {
    MotionCurve curve;
    curve.isSpring_ = true;
    // Response is floored at 0.001 s; e.g. response 0.5 gives ω = 2π / 0.5 ≈ 12.57 rad/s.
    curve.angularFrequency_ = 2 * std::numbers::pi / std::max(response, 0.001);
    curve.dampingFraction_ = std::clamp(dampingFraction, 0.01, 1.0);
    // The swing stays inside its envelope e^(-ζωt) / √(1 - ζ²).
    const double decay = curve.dampingFraction_ * curve.angularFrequency_;
    // The floor keeps the root finite at ζ = 1: amplitude = 1 / √1e-6 = 1000, so with ω ≈ 12.57
    // the duration is ln(1000 / 0.001) / 12.57 ≈ 1.10 s.
    const double amplitude = 1 / std::sqrt(std::max(1 - curve.dampingFraction_ * curve.dampingFraction_, 1e-6));
    curve.duration_ = std::log(amplitude / settledShare) / decay;
    return curve;
}

double MotionCurve::progress(double seconds) const {
    if (seconds <= 0) return 0;
    // An ease of 0 seconds returns 1 here for any positive time, so the division below never sees
    // a zero duration.
    if (seconds >= duration_) return 1;
    if (!isSpring_) return ease_.valueForProgress(seconds / duration_);
    const double zeta = dampingFraction_;
    const double omega = angularFrequency_;
    const double decay = std::exp(-zeta * omega * seconds);
    // The critically damped form; ζ is clamped to at most 1, so only ζ = 1 takes it.
    if (zeta >= 1) return 1 - decay * (1 + omega * seconds);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

}  // namespace kestrova::platform
