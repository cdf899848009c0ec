/*
 * Checks how OnboardingPalette picks its colours and how the onboarding background paints, using
 * the fixture's light and dark system palettes. schemeOf chooses dark or light from the window
 * colour alone. Each fill, stroke and shadow is a base colour with an alpha that depends on the
 * scheme. Colours are compared channel by channel with one step of tolerance. The background test
 * renders the widget off-screen and reads two opposite corner pixels for each palette, which shows
 * that a palette change repaints it.
 */
#include "onboarding_fixture.h"
#include "settings/onboarding_palette.h"
#include "settings/permissions_onboarding_background.h"

#include <gtest/gtest.h>

#include <QImage>

namespace kestrova {
namespace {

// Every other role comes from the light palette, so only the window colour can change the scheme.
QPalette paletteWithWindow(const QColor& window) {
    QPalette palette = testing::lightPalette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

// Colours compared as 8-bit channels with alpha, with one step of tolerance
// for float rounding.
void expectColor(const QColor& actual, const QColor& expected, const char* what) {
    // One step per 8-bit channel absorbs float rounding: 0.13 × 255 = 33.15, so either 33 or 34
    // passes against an expected 33.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    // On failure, prints both colours as #AARRGGBB so an alpha mismatch is visible as well as a
    // colour mismatch.
    EXPECT_TRUE(near(actual.red(), expected.red()) && near(actual.green(), expected.green()) &&
                near(actual.blue(), expected.blue()) && near(actual.alpha(), expected.alpha()))
        << what << ": " << actual.name(QColor::HexArgb).toStdString() << " instead of "
        << expected.name(QColor::HexArgb).toStdString();
}

// Expected colours are written as 0–1 float channels and default to fully opaque.
QColor rgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// Keeps the RGB of the given colour and replaces only its alpha, which is how every derived colour
// below is expected to be built.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

// A grey (n, n, n) has HSL lightness n, so 127 and 128 pin the threshold exactly: below 128 is
// dark, 128 and above is light.
TEST(OnboardingPalette, DarkBelowWindowLightness128) {
    EXPECT_EQ(OnboardingPalette::schemeOf(paletteWithWindow(QColor(127, 127, 127))), OnboardingColorScheme::dark);
    EXPECT_EQ(OnboardingPalette::schemeOf(paletteWithWindow(QColor(128, 128, 128))), OnboardingColorScheme::light);
    EXPECT_EQ(OnboardingPalette::schemeOf(testing::darkPalette()), OnboardingColorScheme::dark);
    EXPECT_EQ(OnboardingPalette::schemeOf(testing::lightPalette()), OnboardingColorScheme::light);
}

// The three fixed state colours must not depend on the system palette; only up-next is derived,
// from the palette's WindowText at 0.36 alpha.
TEST(OnboardingPalette, StateColoursAreTheSameInBothSchemes) {
    for (const QPalette& system : {testing::lightPalette(), testing::darkPalette()}) {
        const OnboardingPalette palette(system);
        expectColor(palette.stateColor(PermissionStepCardState::active(1)), rgb(0.13, 0.43, 0.98), "active");
        expectColor(palette.stateColor(PermissionStepCardState::completed()), rgb(0.11, 0.63, 0.33), "completed");
        expectColor(palette.stateColor(PermissionStepCardState::optional()), rgb(0.86, 0.42, 0.13), "optional");
        expectColor(palette.stateColor(PermissionStepCardState::upNext(2)),
                    withAlpha(system.color(QPalette::WindowText), 0.36), "up next");
        // An active card's stroke must not depend on its step number, so cards 1 and 5 draw the
        // same.
        EXPECT_EQ(palette.cardStroke(PermissionStepCardState::active(1), true),
                  palette.cardStroke(PermissionStepCardState::active(5), true));
    }
}

TEST(OnboardingPalette, OpacitiesFollowTheScheme) {
    struct Case {
        const char* name;
        QColor (*color)(const OnboardingPalette&);
        QColor base;  // before the opacity; invalid: the palette's own window or base colour
        QPalette::ColorRole role;
        double dark, light;
    };
    // A default QColor is invalid, and the loop takes that as "use the palette's colour for
    // `role`".
    const QColor none;
    // The up-next border multiplies two opacities: the state colour's 0.36 and the border factor,
    // e.g. 0.36 × 0.24 = 0.0864 in the dark scheme.
    const std::vector<Case> cases = {
        {"surface", [](const OnboardingPalette& p) { return p.surfaceFill(); }, none, QPalette::Window, 0.96, 0.88},
        {"panel", [](const OnboardingPalette& p) { return p.panelFill(); }, none, QPalette::Window, 0.82, 0.90},
        {"inset", [](const OnboardingPalette& p) { return p.insetFill(); }, none, QPalette::Base, 0.88, 0.76},
        {"active card", [](const OnboardingPalette& p) { return p.cardFill(true); }, none, QPalette::Window, 0.98, 0.92},
        {"other card", [](const OnboardingPalette& p) { return p.cardFill(false); }, none, QPalette::Base, 0.86, 0.78},
        {"hairline", [](const OnboardingPalette& p) { return p.hairline(); }, Qt::white, QPalette::NoRole, 0.14, 0.52},
        {"shadow", [](const OnboardingPalette& p) { return p.shadow(); }, Qt::black, QPalette::NoRole, 0.34, 0.08},
        {"soft shadow", [](const OnboardingPalette& p) { return p.softShadow(); }, Qt::black, QPalette::NoRole, 0.22,
         0.04},
        {"up-next border",
         [](const OnboardingPalette& p) { return p.cardStroke(PermissionStepCardState::upNext(1), false); }, none,
         QPalette::WindowText, 0.36 * 0.24, 0.36 * 0.12},
        {"active border",
         [](const OnboardingPalette& p) { return p.cardStroke(PermissionStepCardState::active(1), true); },
         rgb(0.13, 0.43, 0.98), QPalette::NoRole, 0.42, 0.25},
    };
    for (const QPalette& system : {testing::lightPalette(), testing::darkPalette()}) {
        const OnboardingPalette palette(system);
        for (const Case& c : cases) {
            // Fixed bases are used as given; otherwise the colour comes from the system palette
            // being tested.
            const QColor base = c.base.isValid() ? c.base : system.color(c.role);
            // The light palette's window lightness is 236 and the dark one's is 30, so the two
            // passes of the loop cover the light column and the dark column.
            expectColor(c.color(palette), withAlpha(base, palette.isDark() ? c.dark : c.light), c.name);
        }
        // systemGreen is read back from the palette itself, so only the two success alphas are
        // pinned here.
        const QColor green = palette.systemGreen();
        expectColor(palette.successStroke(), withAlpha(green, palette.isDark() ? 0.28 : 0.18), "success stroke");
        expectColor(palette.successFill(), withAlpha(green, palette.isDark() ? 0.16 : 0.08), "success fill");
    }
}

TEST(OnboardingBackground, RunsDiagonallyBetweenTheSchemesStopsAndFollowsPaletteChanges) {
    PermissionsOnboardingBackground background;
    // At 200×100, the opposite corner pixels are (0, 0) and (199, 99).
    background.resize(200, 100);
    const auto corners = [&] {
        // grab renders the widget into a pixmap on demand, so the widget does not need to be
        // shown.
        const QImage image = background.grab().toImage();
        return std::pair(image.pixelColor(0, 0), image.pixelColor(199, 99));
    };
    background.setPalette(testing::darkPalette());
    auto [topLeft, bottomRight] = corners();
    expectColor(topLeft, rgb(0.08, 0.10, 0.14), "dark top-left");
    expectColor(bottomRight, rgb(0.10, 0.12, 0.16), "dark bottom-right");

    background.setPalette(testing::lightPalette());
    // Reassigns both bindings from a second grab of the same widget after its palette changed.
    std::tie(topLeft, bottomRight) = corners();
    expectColor(topLeft, rgb(0.93, 0.96, 1.00), "light top-left");
    expectColor(bottomRight, rgb(0.98, 0.98, 0.99), "light bottom-right");
}

}  // namespace
}  // namespace kestrova
