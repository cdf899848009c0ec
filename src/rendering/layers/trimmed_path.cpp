/*
 * Cuts a path down to the part between two fractions of its length. segmentsOf flattens the path
 * into straight segments, marking where each subpath begins, and trimmedPath walks them with a
 * running distance, keeping the parts that overlap the wanted span. The result is made of lines
 * only, so curves come back as polylines, and separate subpaths stay separate.
 */
#include "rendering/layers/trimmed_path.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova {

namespace {

struct Segment {
    QPointF from;
    QPointF to;
    double length;
    bool opensSubpath;  // the first segment after a move
};

QPointF cubicPoint(QPointF p0, QPointF c1, QPointF c2, QPointF p1, double t) {
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1;
}

// The path as straight segments, curves cut finely enough that no chord
// strays more than about a fifth of a unit from its curve.
std::vector<Segment> segmentsOf(const QPainterPath& path) {
    std::vector<Segment> segments;
    QPointF current;
    bool opens = true;
    const auto add = [&](QPointF to) {
        segments.push_back({current, to, std::hypot(to.x() - current.x(), to.y() - current.y()), opens});
        opens = false;
        current = to;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            current = element;
            opens = true;
            break;
        case QPainterPath::LineToElement:
            add(element);
            break;
        case QPainterPath::CurveToElement: {
            const QPointF c1 = element, c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            const QPointF start = current;
            const double hull = QLineF(start, c1).length() + QLineF(c1, c2).length() + QLineF(c2, end).length();
            // The chord count grows with the square root of the control polygon's length, bounded
            // between 1 and 256: a hull of 100 gives ceil(sqrt(400)) = 20 chords.
            const int steps = std::clamp(int(std::ceil(std::sqrt(hull * 4))), 1, 256);
            for (int step = 1; step <= steps; ++step) add(cubicPoint(start, c1, c2, end, double(step) / steps));
            // Skips the two data elements already read as the second control point and the end
            // point.
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return segments;
}

}  // namespace

QPainterPath trimmedPath(const QPainterPath& path, double start, double end) {
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    QPainterPath trimmed;
    // Equal or reversed fractions, or a NaN, give an empty path.
    if (!(end > start)) return trimmed;
    const std::vector<Segment> segments = segmentsOf(path);
    double total = 0;
    for (const Segment& segment : segments) total += segment.length;
    // A total length of 200 with start 0.25 and end 0.75 keeps distances 50 to 150.
    const double from = start * total, to = end * total;

    double reached = 0;
    bool drawing = false;
    for (const Segment& segment : segments) {
        const double begins = reached, ends = reached + segment.length;
        reached = ends;
        // A new subpath forces a fresh moveTo, so kept pieces of separate subpaths are not joined
        // by a line.
        if (segment.opensSubpath) drawing = false;
        // Zero-length segments are skipped, so the interpolation below never divides by zero.
        if (ends < from || begins > to || segment.length <= 0) continue;
        const auto at = [&](double distance) {
            const double t = std::clamp((distance - begins) / segment.length, 0.0, 1.0);
            return segment.from + t * (segment.to - segment.from);
        };
        if (!drawing) trimmed.moveTo(at(std::max(from, begins)));
        trimmed.lineTo(at(std::min(to, ends)));
        drawing = true;
    }
    return trimmed;
}

}  // namespace kestrova
