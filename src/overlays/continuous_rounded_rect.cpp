#include "overlays/continuous_rounded_rect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrova {

namespace {

// How far the easing reaches along each edge, as a fraction of the radius
// beyond the radius itself.
constexpr double kSmoothing = 0.6;

// One corner's curve, measured from the start of its easing along the first
// edge: distances along that edge (a, b, c), across it (d), and the chord of
// the arc on either axis.
struct CornerCurve {
    double radius;
    double extent;  // (1 + smoothing) * radius: where the straight edge ends
    double a, b, c, d;
    double arcChord;
    double arcSweepDegrees;
};

CornerCurve cornerCurve(double radius, double smoothing) {
    const double toRadians = std::numbers::pi / 180;
    const double arcSweep = 90 * (1 - smoothing);
    const double arcChord = std::sin(arcSweep / 2 * toRadians) * radius * std::numbers::sqrt2;
    const double easedAngle = (90 - arcSweep) / 2;
    const double tangentReach = radius * std::tan(easedAngle / 2 * toRadians);
    const double beta = 45 * smoothing * toRadians;
    const double c = tangentReach * std::cos(beta);
    const double d = c * std::tan(beta);
    const double extent = (1 + smoothing) * radius;
    const double b = (extent - arcChord - c - d) / 3;
    return {radius, extent, 2 * b, b, c, d, arcChord, arcSweep};
}

// Appends a circular arc as one cubic curve (exact end points, unlike
// QPainterPath::arcTo, whose start point is itself approximated and would
// leave a tiny kink). Angles in degrees, counter-clockwise on screen from the
// positive x axis; fine for sweeps up to 90 degrees.
void arcTo(QPainterPath& path, QPointF centre, double radius, double startDegrees, double sweepDegrees) {
    const double toRadians = std::numbers::pi / 180;
    const double a0 = startDegrees * toRadians;
    const double a1 = (startDegrees + sweepDegrees) * toRadians;
    const auto point = [&](double a) { return centre + QPointF(std::cos(a), -std::sin(a)) * radius; };
    const auto tangent = [&](double a) { return QPointF(-std::sin(a), -std::cos(a)) * radius; };
    const double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
    path.cubicTo(point(a0) + tangent(a0) * k, point(a1) - tangent(a1) * k, point(a1));
}

}  // namespace

QPainterPath continuousRoundedRectPath(const QRectF& rect, double radius) {
    QPainterPath path;
    const QRectF r = rect.normalized();
    const double half = std::min(r.width(), r.height()) / 2;
    if (radius <= 0 || half <= 0) {
        path.addRect(r);
        return path;
    }
    radius = std::min(radius, half);
    const double smoothing = std::clamp(half / radius - 1, 0.0, kSmoothing);
    const CornerCurve k = cornerCurve(radius, smoothing);

    // Each corner in a frame of its own: `along` is the direction of the edge
    // arriving at the corner, `across` points into the next edge.
    const auto corner = [&](QPointF start, QPointF along, QPointF across, double arcStartAngle) {
        const auto at = [&](double u, double v) { return start + along * u + across * v; };
        path.cubicTo(at(k.a, 0), at(k.a + k.b, 0), at(k.a + k.b + k.c, k.d));
        arcTo(path, at(k.extent - k.radius, k.radius), k.radius, arcStartAngle, -k.arcSweepDegrees);
        // The easing out of the arc mirrors the easing into it.
        path.cubicTo(at(k.extent, k.extent - k.a - k.b), at(k.extent, k.extent - k.a), at(k.extent, k.extent));
    };

    const double left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    const double e = k.extent;
    // Qt angles run counter-clockwise on screen from the positive x axis; each
    // arc starts after the easing, smoothing × 45 degrees past the edge's normal.
    const double offset = 45 * smoothing;
    path.moveTo(left + e, top);
    path.lineTo(right - e, top);
    corner({right - e, top}, {1, 0}, {0, 1}, 90 - offset);
    path.lineTo(right, bottom - e);
    corner({right, bottom - e}, {0, 1}, {-1, 0}, 0 - offset);
    path.lineTo(left + e, bottom);
    corner({left + e, bottom}, {-1, 0}, {0, -1}, -90 - offset);
    path.lineTo(left, top + e);
    corner({left, top + e}, {0, -1}, {1, 0}, 180 - offset);
    path.closeSubpath();
    return path;
}

QPainterPath continuousRoundedRectInsideBorderPath(const QRectF& rect, double radius, double lineWidth) {
    const double inset = lineWidth / 2;
    return continuousRoundedRectPath(rect.adjusted(inset, inset, -inset, -inset), std::max(radius - inset, 0.0));
}

}  // namespace kestrova
