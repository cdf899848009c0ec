/*
 * Paints the onboarding window's base: the palette's two-colour gradient from top-left to
 * bottom-right over every pixel, which is why the widget can be marked opaque. It then paints the
 * shadows of its child cards, so they fall beneath the cards themselves.
 */
#include "settings/permissions_onboarding_background.h"

#include "settings/onboarding_palette.h"
#include "settings/surface_shadow.h"

#include <QLinearGradient>
#include <QPainter>

namespace kestrova {

PermissionsOnboardingBackground::PermissionsOnboardingBackground(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PermissionsOnboardingBackground::paintEvent(QPaintEvent*) {
    const auto stops = OnboardingPalette(palette()).backgroundGradient();
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, stops[0]);
    gradient.setColorAt(1, stops[1]);
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
    paintChildShadows(painter, this);
}

}  // namespace kestrova
