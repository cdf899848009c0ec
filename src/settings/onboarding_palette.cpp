/*
 * Derives the onboarding colours from a widget's palette. The scheme is fixed once at construction
 * from the window colour's lightness, and every fill, stroke and shadow is a system or fixed
 * colour passed through faded, which picks the dark or light opacity for that scheme. Card colours
 * depend on whether the card is the active step, and the card stroke takes the state colour from
 * permissionStepStateColor.
 */
#include "settings/onboarding_palette.h"

namespace kestrova {

OnboardingColorScheme OnboardingPalette::schemeOf(const QPalette& system) {
    // QColor lightness runs from 0 to 255; a window colour of lightness 127 counts as dark, 128 as
    // light.
    return system.color(QPalette::Window).lightness() < 128 ? OnboardingColorScheme::dark : OnboardingColorScheme::light;
}

OnboardingPalette::OnboardingPalette(const QPalette& system) : system_(system), scheme_(schemeOf(system)) {}

QColor OnboardingPalette::faded(QColor base, double dark, double light) const {
    return platform::withOpacity(std::move(base), isDark() ? dark : light);
}

std::array<QColor, 2> OnboardingPalette::backgroundGradient() const {
    // Fixed colours rather than palette ones, so the gradient depends only on the scheme.
    if (isDark()) return {QColor::fromRgbF(0.08f, 0.10f, 0.14f), QColor::fromRgbF(0.10f, 0.12f, 0.16f)};
    return {QColor::fromRgbF(0.93f, 0.96f, 1.00f), QColor::fromRgbF(0.98f, 0.98f, 0.99f)};
}

QColor OnboardingPalette::surfaceFill() const { return faded(system_.windowBackground(), 0.96, 0.88); }
QColor OnboardingPalette::panelFill() const { return faded(system_.windowBackground(), 0.82, 0.90); }
QColor OnboardingPalette::insetFill() const { return faded(system_.controlBackground(), 0.88, 0.76); }
QColor OnboardingPalette::hairline() const { return faded(Qt::white, 0.14, 0.52); }
QColor OnboardingPalette::shadow() const { return faded(Qt::black, 0.34, 0.08); }
QColor OnboardingPalette::softShadow() const { return faded(Qt::black, 0.22, 0.04); }
QColor OnboardingPalette::successStroke() const { return faded(systemGreen(), 0.28, 0.18); }
QColor OnboardingPalette::successFill() const { return faded(systemGreen(), 0.16, 0.08); }

QColor OnboardingPalette::cardFill(bool isActive) const {
    if (isActive) return faded(system_.windowBackground(), 0.98, 0.92);
    return faded(system_.controlBackground(), 0.86, 0.78);
}

QColor OnboardingPalette::cardStroke(const PermissionStepCardState& state, bool isActive) const {
    return isActive ? faded(stateColor(state), 0.42, 0.25) : faded(stateColor(state), 0.24, 0.12);
}

QColor OnboardingPalette::stateColor(const PermissionStepCardState& state) const {
    return permissionStepStateColor(state, primaryLabel());
}

}  // namespace kestrova
