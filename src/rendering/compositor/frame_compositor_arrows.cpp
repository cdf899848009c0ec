/*
 * Builds arrow annotations as stacks of shape layers on the annotation layer. ArrowBuilder appends
 * lines, heads, rings and discs in call order, so each style adds the dark shadow copy before the
 * coloured one. addArrowLayers turns the two endpoints into layer points, works out the line
 * width, head size and elapsed time once, then draws one of three styles. smoothstep shapes the
 * draw-on progress and frac drives the looping pulses. The callout style also adds a text layer
 * for its badge.
 */
#include "rendering/compositor/frame_compositor.h"

#include "overlays/graphemes.h"
#include "overlays/tutorial_arrow_head_shape.h"
#include "platform/style/system_colors.h"
#include "rendering/layers/shape_layer.h"
#include "rendering/layers/text_layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The compositor's three arrow looks, built from lines with a dark shadow
// copy beneath, triangular heads and rings, animated by the time since the
// arrow's start. Layer space is y up.

namespace kestrova {

using platform::withAlpha;

namespace {

constexpr double tau = 2 * std::numbers::pi;

// Eases 0 to 1 with flat ends: u = 0.5 gives 0.5, and u = 0.25 gives about 0.156.
double smoothstep(double u) { return u * u * (3 - 2 * u); }
// Wraps elapsed time into a repeating 0-to-1 phase, e.g. 2.3 gives 0.3.
double frac(double u) { return u - std::floor(u); }

// When the two points are equal the length is clamped, and the result is a zero vector rather than
// NaN.
QPointF unit(QPointF v) { return v / std::max(std::hypot(v.x(), v.y()), 0.0001); }
double direction(QPointF from, QPointF to) { return std::atan2(to.y() - from.y(), to.x() - from.x()); }

QColor black(double alpha) { return withAlpha(Qt::black, alpha); }
QColor white(double alpha) { return withAlpha(Qt::white, alpha); }

// Adds the shape layers of one arrow to a container, back to front.
class ArrowBuilder {
public:
    explicit ArrowBuilder(Layer& container) : container_(container) {}

    void line(QPointF from, QPointF to, const QColor& color, double width) {
        QPainterPath path(from);
        path.lineTo(to);
        ShapeLayer& layer = shape(std::move(path));
        layer.strokeColor = color;
        layer.lineWidth = width;
        layer.lineCap = Qt::RoundCap;
        layer.lineJoin = Qt::RoundJoin;
    }
    // A filled triangle with its tip at `tip`, pointing along `angle`.
    void head(QPointF tip, double angle, double length, const QColor& color) {
        shape(TutorialArrowHeadShape::arrowHeadPath(tip, angle, length)).fillColor = color;
    }
    void ring(QPointF centre, double radius, const QColor& color, double width) {
        ShapeLayer& layer = shape(circle(centre, radius));
        layer.strokeColor = color;
        layer.lineWidth = width;
    }
    void disc(QPointF centre, double radius, const QColor& color) { shape(circle(centre, radius)).fillColor = color; }

private:
    static QPainterPath circle(QPointF centre, double radius) {
        QPainterPath path;
        path.addEllipse(centre, radius, radius);
        return path;
    }
    ShapeLayer& shape(QPainterPath path) {
        auto& layer = container_.addSublayer(std::make_unique<ShapeLayer>());
        // Each shape spans the container, so paths use the container's own coordinates.
        layer.frame = container_.bounds();
        layer.path = std::move(path);
        return layer;
    }

    Layer& container_;
};

// The badge's label: the text trimmed, "1" when nothing is left, at most
// four characters.
QString badgeLabel(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("1");
    const std::vector<qsizetype> starts = overlay_detail::graphemeStarts(trimmed);
    // starts[4] is where the fifth grapheme begins, so "ABCDEF" becomes "ABCD" and combined
    // characters stay whole.
    return starts.size() > 4 ? trimmed.left(starts[4]) : trimmed;
}

}  // namespace

void FrameCompositor::addArrowLayers(const Annotation& annotation, double t, double s) {
    ArrowBuilder arrow(*annotationLayer_);
    const QPointF p0 = layerPoint(annotation.arrowStart);
    const QPointF p1 = layerPoint(annotation.arrowEnd);
    const QColor c = annotation.arrowColor;
    // Lines are never thinner than one output pixel.
    const double lw = std::max(s * annotation.arrowWidth, 1.0);
    // At s = 1 and lw = 4, the head size is max(14, 11.2) = 14.
    const double hs = std::max(14 * s, 2.8 * lw);
    const double e = std::max(t - annotation.startTime, 0.0);
    const double d = std::max(annotation.animationDuration, 0.18);
    // With animationDuration 0.5 and 0.25 s elapsed, p is 0.5.
    const double p = std::min(e / d, 1.0);

    switch (annotation.arrowStyle) {
    case ArrowAnnotationStyle::guide: {
        // A line drawing itself towards the target, its head swelling as it
        // arrives, over a wobbling target ring.
        const double g = smoothstep(p);
        // At p = 0.5, g is 0.5 and the line reaches halfway to the target.
        const QPointF end = p0 + (p1 - p0) * g;
        // Goes from 1 at the start to 0 after 0.82 d (at least 0.22 s), so the head's swell k
        // falls from about 1.22 to 1.
        const double fade = std::max(1 - smoothstep(std::min(e / std::max(0.82 * d, 0.22), 1.0)), 0.0);
        // An oscillation between 0 and 1 with a period of 1.32 s, used for the wobble.
        const double w = (std::sin(tau * frac(e / 1.32)) + 1) / 2;
        arrow.line(p0, end, black(0.52), 3 * s + lw);
        arrow.line(p0, end, c, lw);
        // The head stays hidden until 8 % of the line has been drawn.
        if (g > 0.08) {
            const double k = 1 + 0.22 * fade + 0.04 * w;
            const double angle = direction(p0, p1);
            arrow.head(end, angle, 1.7 * s + 3.2 * lw * k, black(0.48));
            arrow.head(end, angle, 3.2 * lw * k, c);
        }
        arrow.ring(p1, hs * (0.62 + 0.07 * w), withAlpha(c, 0.16 + 0.08 * w), std::max(1.2 * s, 0.3 * lw));
        return;
    }
    case ArrowAnnotationStyle::click: {
        // An arrow stopping short of a pulsing click target.
        const QPointF q = p1 - 0.9 * hs * unit(p1 - p0);
        arrow.line(p0, q, black(0.5), 3 * s + lw);
        arrow.line(p0, q, c, lw);
        const double angle = direction(p0, q);
        arrow.head(q, angle, 1.7 * s + 3.2 * lw, black(0.48));
        arrow.head(q, angle, 3.2 * lw, c);
        // Two ripples repeat every 0.82 s, 0.42 of a cycle apart, each growing and fading as its
        // phase nears 1.
        for (const double f : {frac(e / 0.82), frac(e / 0.82 + 0.42)}) {
            arrow.ring(p1, 1.1 * hs * (0.7 + 1.45 * smoothstep(f)), withAlpha(c, 0.34 * (1 - f)), std::max(s, 0.34 * lw));
        }
        const double wr = std::max(2 * s, 0.55 * lw);
        arrow.ring(p1, hs, white(0.95), std::max(1.5 * s, 0.4 * lw));
        arrow.ring(p1, hs, c, wr);
        arrow.disc(p1, wr, c);
        return;
    }
    case ArrowAnnotationStyle::trackCallout: {
        // A numbered badge at the start, an elbowed line to the target.
        const double cd = std::max(34 * s, 6.7 * lw);
        const double r = cd / 2;
        // a is where the line leaves the badge's edge.
        const QPointF a = p0 + r * unit(p1 - p0);
        const QPointF b = p1 - 0.78 * hs * unit(p1 - a);
        const QPointF m = a + 0.58 * (b - a);
        // If the run is mostly horizontal, the bend stays on a's row: with a = (0, 0) and b =
        // (100, 20), m is (58, 11.6) and k is (58, 0).
        const QPointF k = std::abs(b.y() - a.y()) < std::abs(b.x() - a.x()) ? QPointF(m.x(), a.y()) : QPointF(a.x(), m.y());
        for (const auto& [from, to] : {std::pair{a, k}, std::pair{k, b}}) {
            arrow.line(from, to, black(0.5), 2.8 * s + lw);
            arrow.line(from, to, c, lw);
        }
        const double angle = direction(k, b);
        arrow.head(b, angle, 1.7 * s + 3.1 * lw, black(0.48));
        arrow.head(b, angle, 3.1 * lw, c);
        arrow.disc(p0, r, c);
        arrow.ring(p0, r, white(0.85), std::max(1.4 * s, 0.26 * lw));

        auto label = std::make_unique<TextLayer>();
        const double fs = 0.46 * cd;
        label->string = badgeLabel(annotation.text);
        label->font.setWeight(QFont::ExtraBold);
        label->fontSize = fs;
        label->foregroundColor = Qt::white;
        label->alignment = Qt::AlignHCenter;
        // The text box is 1.16 font sizes high and centred vertically on the badge centre.
        label->frame = QRectF(p0.x() - r, p0.y() - 0.58 * fs, cd, 1.16 * fs);
        annotationLayer_->addSublayer(std::move(label));

        // The target ring pulses with a period of 1.16 s.
        const double w = (std::sin(tau * frac(e / 1.16)) + 1) / 2;
        arrow.ring(p1, hs * (0.6 + 0.125 * w), withAlpha(c, 0.22 + 0.18 * w), std::max(s, 0.3 * lw));
        return;
    }
    }
}

}  // namespace kestrova
