#pragma once

#include "platform/style/system_colors.h"
#include "settings/permission_setup_step.h"

#include <QColor>
#include <QPalette>

#include <array>

namespace kestrova {

enum class OnboardingColorScheme { light, dark };

// The onboarding window's colours for one appearance. Made from the palette a
// widget draws with, cheaply, wherever a colour is needed: the system colours
// come from that palette and follow it; the scheme decides the opacities.
class OnboardingPalette {
public:
    // Dark when the window colour's lightness is below 128 (the desktop tells
    // Qt no colour scheme of its own); light otherwise.
    static OnboardingColorScheme schemeOf(const QPalette& system);

    explicit OnboardingPalette(const QPalette& system);

    OnboardingColorScheme colorScheme() const { return scheme_; }
    bool isDark() const { return scheme_ == OnboardingColorScheme::dark; }

    // Top-leading to bottom-trailing stops of the window background.
    std::array<QColor, 2> backgroundGradient() const;
    QColor surfaceFill() const;
    QColor panelFill() const;
    QColor insetFill() const;
    QColor hairline() const;
    QColor shadow() const;
    QColor softShadow() const;
    QColor successStroke() const;
    QColor successFill() const;

    QColor cardFill(bool isActive) const;
    QColor cardStroke(const PermissionStepCardState& state, bool isActive) const;
    QColor stateColor(const PermissionStepCardState& state) const;

    // System colours of the palette.
    QColor primaryLabel() const { return system_.label(); }
    QColor secondaryLabel() const { return system_.secondaryLabel(); }
    QColor systemGreen() const { return system_.green(); }

private:
    // `base` at `dark` or `light` opacity, by scheme.
    QColor faded(QColor base, double dark, double light) const;

    platform::SystemColors system_;
    OnboardingColorScheme scheme_;
};

}  // namespace kestrova
