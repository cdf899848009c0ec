#pragma once

#include <QRectF>

class QPainter;

namespace kestrova {

struct Annotation;

// How the canvas marks the box being edited, over the frame picture, in
// canvas points (the box's rectangle `box` as shown, live during a drag).
// No handle marks: the zones that resize a box are invisible.

// A resizable box (privacy mask, picture-in-picture camera): a yellow
// 2-point line along the inside of the box, corners of 4.
void paintResizableBoxOutline(QPainter& painter, const QRectF& box);

// A privacy mask, selected: the resizable box's outline and, over the mask,
// a yellow 2-point line along its own rounded corners.
void paintPrivacyMaskSelection(QPainter& painter, const QRectF& box, double maskCornerRadius);

// A focus box, selected: a dashed white line (4 on, 4 off, half opaque) just
// outside the box, 4 points off it, so it shows even before the box is drawn.
void paintDrawBoxSelection(QPainter& painter, const QRectF& box);

}  // namespace kestrova
