#pragma once

#include "overlays/drop_shadow.h"
#include "project/annotation_enums.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <vector>

class QPainter;

namespace kestrova {

// The parts of a tutorial arrow, back to front.
enum class TutorialArrowPart {
    underStroke,  // the dark, soft line beneath the line
    line,
    shadowHead,   // the dark head beneath the head
    head,
    expandingRing,  // the click look's looping rings
    whiteRing,
    colourRing,
    dot,
    badge,       // the track callout's numbered disc
    badgeRim,
    label,       // its number
    targetRing,  // the pulsing ring at the end
};

// One drawn part: `path` filled in `color`, or stroked when `lineWidth` is
// above 0 (round caps and joins), blurred by `blur`, over `shadow`. The
// label is text instead: `text` centred on `centre` at `fontSize`.
struct TutorialArrowElement {
    TutorialArrowPart part = TutorialArrowPart::line;
    QPainterPath path;
    QColor color;
    double lineWidth = 0;
    double blur = 0;
    DropShadow shadow;
    QString text;
    QPointF centre;
    double fontSize = 0;
};

// One arrow annotation in one of three looks: a guide that grows from its
// start to its end with a pulsing target ring, a click arrow that stops short
// of a marked spot with expanding rings, and a track callout with a numbered
// badge and an elbowed leader. Points are those of the drawing (y down); the
// picture is a pure function of the fields, animated only by `time`. With
// reduce motion nothing moves: fully drawn, no pulse, still rings.
struct TutorialArrowAnnotationShape {
    bool reduceMotion = false;
    ArrowAnnotationStyle style = ArrowAnnotationStyle::guide;
    QPointF start;
    QPointF end;
    QColor color;
    double lineWidth = 4;
    double contentScale = 1;  // of every size not taken from the line width
    double time = 0;          // seconds since the annotation began
    double animationDuration = 0;
    QString labelText;  // the track callout's badge

    // The stroke width drawn: the line width, at least 1.
    double strokeWidth() const;
    // The target's size R.
    double targetSize() const;
    // How far the guide has drawn on, 0...1.
    double progress() const;
    // The pulse of period `period` seconds, 0...1.
    double pulse(double period) const;
    // The badge's text: trimmed, "1" when blank, at most four characters.
    QString badgeLabel() const;

    std::vector<TutorialArrowElement> elements() const;
    void paint(QPainter& painter) const;

private:
    void addStrokePair(std::vector<TutorialArrowElement>& out, const QPainterPath& path) const;
    void addHeads(std::vector<TutorialArrowElement>& out, QPointF tip, double angle, double size) const;
    void addRing(std::vector<TutorialArrowElement>& out, TutorialArrowPart part, double diameter, double width,
                 const QColor& color) const;
    void addGuide(std::vector<TutorialArrowElement>& out) const;
    void addClick(std::vector<TutorialArrowElement>& out) const;
    void addTrackCallout(std::vector<TutorialArrowElement>& out) const;
};

}  // namespace kestrova
