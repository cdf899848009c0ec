#include "settings/onboarding_style.h"

#include "overlays/continuous_rounded_rect.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace kestrova {

void paintRoundedSurface(QPainter& painter, const QRectF& bounds, double radius, const QColor& fill,
                         const QColor& stroke) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRectPath(bounds, radius), fill);
    if (stroke.isValid()) {
        painter.strokePath(continuousRoundedRectPath(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5),
                           QPen(stroke, 1.0));
    }
    painter.restore();
}

QFont textStyleFont(TextStyle style, QFont::Weight weight) {
    QFont font = QApplication::font();
    switch (style) {
    case TextStyle::title3: font.setPixelSize(16); break;
    case TextStyle::headline:
        font.setPixelSize(14);
        if (weight == QFont::Normal) weight = QFont::DemiBold;
        break;
    case TextStyle::subheadline: font.setPixelSize(12); break;
    case TextStyle::caption: font.setPixelSize(11); break;
    }
    font.setWeight(weight);
    return font;
}

void setShown(QWidget* child, bool shown) {
    if (child->isVisibleTo(child->parentWidget()) != shown) child->setVisible(shown);
}

}  // namespace kestrova
