/*
 * Builds a tutorial arrow as an ordered list of drawing elements and paints them. elements()
 * chooses a builder by style. Each builder appends its parts back to front through the shared
 * helpers for strokes, heads and rings. All animation comes from progress() and pulse(), which
 * read `time` and fall back to still values under reduce motion. paint walks the list: label
 * elements become centred TextLines, and every other element draws its drop shadow first, then
 * itself, either directly or through paintBlurred.
 */
#include "overlays/tutorial_arrow_annotation_shape.h"

#include "overlays/device_font.h"
#include "overlays/paint_helpers.h"
#include "overlays/text_lines.h"
#include "overlays/tutorial_arrow_head_shape.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

using Part = TutorialArrowPart;

// Periods, in seconds, of the guide's pulse, the track callout's pulse and the click rings' loop.
constexpr double kGuidePulse = 1.32;
constexpr double kTrackPulse = 1.16;
constexpr double kClickCycle = 0.82;

// Smoothstep: 0 gives 0, 0.5 gives 0.5 and 1 gives 1, with flat ends.
double smooth(double t) { return t * t * (3 - 2 * t); }
// The fractional part, which also wraps negative values: -0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }
double length(QPointF v) { return std::hypot(v.x(), v.y()); }
// `v` scaled to length 1; a zero vector stays zero.
QPointF unit(QPointF v) { return v / std::max(length(v), 0.0001); }
double angleOf(QPointF v) { return std::atan2(v.y(), v.x()); }

QColor faded(QColor color, double opacity) {
    // Scales the existing alpha and clamps the result to 0...1.
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

QPainterPath line(std::initializer_list<QPointF> points) {
    // Starts at the first point, so the list must not be empty.
    QPainterPath path(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it) path.lineTo(*it);
    return path;
}

QPainterPath circle(QPointF centre, double diameter) {
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    return path;
}

// The area an element covers: its path, widened by its stroke.
QPainterPath coverage(const TutorialArrowElement& element) {
    // A fill covers just its path. A stroke is widened with round caps and joins, matching the pen
    // drawElement uses.
    if (element.lineWidth <= 0) return element.path;
    QPainterPathStroker stroker;
    stroker.setWidth(element.lineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(element.path);
}

TutorialArrowElement stroke(Part part, const QPainterPath& path, const QColor& color, double width, double blur = 0,
                            const DropShadow& shadow = {}) {
    TutorialArrowElement element;
    element.part = part;
    element.path = path;
    element.color = color;
    element.lineWidth = width;
    element.blur = blur;
    element.shadow = shadow;
    return element;
}

TutorialArrowElement fill(Part part, const QPainterPath& path, const QColor& color, const DropShadow& shadow = {}) {
    // A line width of 0 is what marks an element as a fill for drawElement and coverage.
    return stroke(part, path, color, 0, 0, shadow);
}

void drawElement(QPainter& painter, const TutorialArrowElement& element) {
    if (element.lineWidth > 0) {
        QPen pen(element.color, element.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(element.path);
    } else {
        painter.fillPath(element.path, element.color);
    }
}

}  // namespace

double TutorialArrowAnnotationShape::strokeWidth() const { return std::max(lineWidth, 1.0); }

double TutorialArrowAnnotationShape::targetSize() const {
    // For example, contentScale 1 with a line width of 4 gives max(14, 11.2) = 14, while a line
    // width of 6 gives 16.8.
    return std::max(14 * contentScale, 2.8 * strokeWidth());
}

double TutorialArrowAnnotationShape::progress() const {
    if (reduceMotion) return 1;
    // The duration is floored at 0.2 s, so a zero duration does not divide by zero: at time 0.1 it
    // gives 0.5. A NaN time counts as finished.
    const double p = time / std::max(animationDuration, 0.2);
    if (std::isnan(p) || p >= 1) return 1;
    if (p < 0) return 0;
    return smooth(p);
}

double TutorialArrowAnnotationShape::pulse(double period) const {
    if (reduceMotion) return 0;
    // A sine with the given period, shifted into 0...1. At time 0 it is 0.5, and a quarter period
    // later it is 1.
    return (std::sin(2 * M_PI * frac(time / period)) + 1) / 2;
}

QString TutorialArrowAnnotationShape::badgeLabel() const {
    const QString trimmed = labelText.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("1") : leadingGraphemes(trimmed, 4);
}

void TutorialArrowAnnotationShape::addStrokePair(std::vector<TutorialArrowElement>& out,
                                                 const QPainterPath& path) const {
    const double s = contentScale;
    // The dark under-stroke is 3·s wider than the line and lightly blurred, and is pushed first so
    // it lies beneath the coloured line.
    out.push_back(stroke(Part::underStroke, path, QColor::fromRgbF(0, 0, 0, 0.52f), strokeWidth() + 3 * s, 0.35 * s));
    out.push_back(stroke(Part::line, path, color, strokeWidth(), 0, DropShadow{Qt::black, 0.24, 2 * s, {0, s}}));
}

void TutorialArrowAnnotationShape::addHeads(std::vector<TutorialArrowElement>& out, QPointF tip, double angle,
                                            double size) const {
    // The shadow head shares the tip but is 1.7·contentScale longer, and is pushed before the
    // coloured head so it shows around it.
    out.push_back(fill(Part::shadowHead, TutorialArrowHeadShape::arrowHeadPath(tip, angle, size + 1.7 * contentScale),
                       QColor::fromRgbF(0, 0, 0, 0.48f)));
    out.push_back(fill(Part::head, TutorialArrowHeadShape::arrowHeadPath(tip, angle, size), color));
}

void TutorialArrowAnnotationShape::addRing(std::vector<TutorialArrowElement>& out, TutorialArrowPart part,
                                           double diameter, double width, const QColor& ringColor) const {
    // Every ring is centred on `end`.
    out.push_back(stroke(part, circle(end, diameter), ringColor, width));
}

void TutorialArrowAnnotationShape::addGuide(std::vector<TutorialArrowElement>& out) const {
    const double w = strokeWidth();
    const double R = targetSize();
    const double drawn = progress();
    const double beat = pulse(kGuidePulse);
    // The tip moves from start to end as progress rises.
    const QPointF tip = start + (end - start) * drawn;
    // No line is added while the tip is still at the start, whether at progress 0 or because start
    // equals end.
    if (tip != start) addStrokePair(out, line({start, tip}));
    // The head appears only once 8% of the guide is drawn.
    if (drawn > 0.08) {
        double pop = 1;
        if (!reduceMotion) {
            // The head pops: it starts 22% larger and eases back to its normal size over 0.82 of
            // the duration (at least 0.22 s). e = 0 gives 1.22, and e = 1 gives 1.
            double e = time / std::max(0.82 * animationDuration, 0.22);
            e = std::isnan(e) ? 1 : std::clamp(e, 0.0, 1.0);
            pop = 1 + 0.22 * std::max(1 - smooth(e), 0.0);
        }
        const double k = pop + 0.04 * beat;
        // The head points along start→end at 3.2 stroke widths, swelling slightly with the pulse.
        addHeads(out, tip, angleOf(end - start), 3.2 * w * k);
    }
    // The ring's diameter varies between 1.24 R and 1.38 R, and its alpha between 16% and 24% of
    // the colour's alpha, with the pulse.
    addRing(out, Part::targetRing, R * (1.24 + 0.14 * beat), std::max(0.3 * w, 1.2 * contentScale),
            faded(color, 0.16 + 0.08 * beat));
}

void TutorialArrowAnnotationShape::addClick(std::vector<TutorialArrowElement>& out) const {
    const double w = strokeWidth();
    const double s = contentScale;
    const double R = targetSize();
    // The line stops 0.9 R short of the end, inside the marked circle of radius R, and its head
    // tip sits there.
    const QPointF lineEnd = end - 0.9 * R * unit(end - start);
    addStrokePair(out, line({start, lineEnd}));
    addHeads(out, lineEnd, angleOf(lineEnd - start), 3 * w);
    // Two rings, offset by 0.42 of a cycle, so one is expanding while the other fades.
    for (const double offset : {0.0, 0.42}) {
        double diameter = 1.9 * 1.1 * R;
        double opacity = 0.22;
        if (!reduceMotion) {
            const double f = frac(time / kClickCycle + offset);
            // Over each cycle, f runs from 0 to 1. The diameter grows from 0.7 to 2.15 times 2.2 R
            // while the opacity falls from 0.34 to 0. Under reduce motion, both rings stay at
            // 1.9·1.1 R and 22%.
            diameter = 2 * 1.1 * R * (0.7 + 1.45 * smooth(std::clamp(f, 0.0, 1.0)));
            opacity = 0.34 * std::max(1 - f, 0.0);
        }
        addRing(out, Part::expandingRing, diameter, std::max(s, 0.34 * w), faded(color, opacity));
    }
    addRing(out, Part::whiteRing, 2 * R, std::max(1.5 * s, 0.4 * w), QColor::fromRgbF(1, 1, 1, 0.92f));
    addRing(out, Part::colourRing, 2 * R, std::max(2 * s, 0.55 * w), color);
    // A filled dot marks the end point.
    out.push_back(fill(Part::dot, circle(end, std::max(5 * s, 1.15 * w)), color));
}

void TutorialArrowAnnotationShape::addTrackCallout(std::vector<TutorialArrowElement>& out) const {
    const double w = strokeWidth();
    const double s = contentScale;
    const double R = targetSize();
    // The badge's diameter D is at least 34·s and at least 6.7 stroke widths.
    const double D = std::max(34 * s, 6.7 * w);
    // The leader starts on the badge's edge, one radius from `start` toward `end`.
    const QPointF p0 = start + D / 2 * unit(end - start);
    // The shaft stops 0.78 R before `end`, along the direction from p0.
    const QPointF shaftEnd = end - 0.78 * R * unit(end - p0);
    const QPointF d = shaftEnd - p0;
    // The elbow bends 58% of the way along the larger axis. For p0 (0,0) and shaftEnd (100,40),
    // |40| < |100|, so the corner is (58,0).
    const QPointF corner = std::abs(d.y()) < std::abs(d.x()) ? QPointF(p0.x() + 0.58 * d.x(), p0.y())
                                                               : QPointF(p0.x(), p0.y() + 0.58 * d.y());
    const QPainterPath leader = line({p0, corner, shaftEnd});
    out.push_back(stroke(Part::underStroke, leader, QColor::fromRgbF(0, 0, 0, 0.5f), w + 2.8 * s));
    out.push_back(stroke(Part::line, leader, color, w));
    // The head follows the last leg, from the corner to the shaft end.
    addHeads(out, shaftEnd, angleOf(shaftEnd - corner), 3.1 * w);
    out.push_back(fill(Part::badge, circle(start, D), color, DropShadow{Qt::black, 0.24, 3 * s, {0, 1.5 * s}}));
    out.push_back(stroke(Part::badgeRim, circle(start, D), QColor::fromRgbF(1, 1, 1, 0.85f), std::max(1.4 * s, 0.26 * w)));
    // A label carries no path; paint draws its text centred on `centre` instead.
    TutorialArrowElement label = fill(Part::label, {}, Qt::white);
    label.text = badgeLabel();
    label.centre = start;
    // The text height follows the badge: 0.46 of its diameter.
    label.fontSize = 0.46 * D;
    out.push_back(label);
    const double beat = pulse(kTrackPulse);
    // Drawn last, the target ring lies over everything else. It varies between 1.2 R and 1.45 R
    // with the pulse.
    addRing(out, Part::targetRing, R * (1.2 + 0.25 * beat), std::max(s, 0.3 * w), faded(color, 0.22 + 0.18 * beat));
}

std::vector<TutorialArrowElement> TutorialArrowAnnotationShape::elements() const {
    std::vector<TutorialArrowElement> out;
    switch (style) {
    case ArrowAnnotationStyle::guide: addGuide(out); break;
    case ArrowAnnotationStyle::click: addClick(out); break;
    case ArrowAnnotationStyle::trackCallout: addTrackCallout(out); break;
    }
    return out;
}

void TutorialArrowAnnotationShape::paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TutorialArrowElement& element : elements()) {
        // A label is laid out on one line with fixed-width digits, so a changing number keeps its
        // width.
        if (element.part == Part::label) {
            const TextLines text(element.text,
                                 systemFont(element.fontSize, QFont::ExtraBold, FontDesign::rounded, *painter.device()),
                                 *painter.device(), 1, TextLines::noWidthLimit, TextLines::Digits::fixedWidth);
            // Half the block's size back from the centre gives the top-left corner.
            text.paint(painter, element.centre - QPointF(text.size().width(), text.size().height()) / 2,
                       element.color, true);
            continue;
        }
        // The shadow is drawn before its element and follows the element's covered area, not just
        // its path.
        if (element.shadow.isVisible()) drawPathShadow(painter, coverage(element), element.shadow);
        if (element.blur > 0) {
            // A blurred element is passed to paintBlurred with the bounds of its coverage and a
            // callback that draws it antialiased.
            overlay_detail::paintBlurred(painter, coverage(element).boundingRect(), element.blur,
                                         [&](QPainter& p) {
                                             p.setRenderHint(QPainter::Antialiasing);
                                             drawElement(p, element);
                                         });
        } else {
            drawElement(painter, element);
        }
    }
    painter.restore();
}

}  // namespace kestrova
