/*
 * Shared painting and visibility helpers for the onboarding widgets.
 */
#include "settings/onboarding_style.h"

#include "overlays/continuous_rounded_rect.h"

#include <QPainter>
#include <QWidget>

namespace kestrova {

void paintRoundedSurface(QPainter& painter, const QRectF& bounds, double radius, const QColor& fill,
                         const QColor& stroke) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRectPath(bounds, radius), fill);
    if (stroke.isValid()) {
        // Inset by half a point with a radius half a point smaller, so the one-point pen lies
        // wholly inside bounds and follows the fill's curve.
        painter.strokePath(continuousRoundedRectPath(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5),
                           QPen(stroke, 1.0));
    }
    painter.restore();
}

void setShown(QWidget* child, bool shown) {
    if (child->isVisibleTo(child->parentWidget()) != shown) child->setVisible(shown);
}

}  // namespace kestrova
