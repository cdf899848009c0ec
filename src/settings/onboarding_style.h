#pragma once

#include <QColor>

class QPainter;
class QRectF;
class QWidget;

namespace kestrova {

// How the onboarding's widgets look: shapes; the text styles are the
// platform's (platform/style/text_styles.h).

// A rounded rectangle with continuous corners filling `bounds`, with a
// one-point border drawn inside its edge when `stroke` is valid.
void paintRoundedSurface(QPainter& painter, const QRectF& bounds, double radius, const QColor& fill,
                         const QColor& stroke = {});

// Shows or hides a child widget. A child that was never hidden is left alone
// rather than shown: showing it before its window is first shown would lay its
// contents out then, and texts set afterwards would keep the old sizes.
void setShown(QWidget* child, bool shown);

}  // namespace kestrova
