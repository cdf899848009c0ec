/*
 * Answers the colours views ask for from one Qt palette held by value. Semantic colours read
 * palette roles. Label shades lay a fraction of opacity over the window text. Named tints pick one
 * of two fixed RGB values by whether the palette is dark. The free helpers withOpacity, withAlpha
 * and mixed adjust any QColor, and both the class and its callers use them. An object built by
 * application() keeps the palette as it was at that call, so a later palette change needs a new
 * object.
 */
#include "platform/style/system_colors.h"

#include <QGuiApplication>

#include <algorithm>

namespace kestrova::platform {

SystemColors::SystemColors(QPalette palette) : palette_(std::move(palette)) {}

SystemColors SystemColors::application() { return SystemColors(QGuiApplication::palette()); }

bool SystemColors::isDark() const {
    // Compares the lightness of the window and text roles rather than testing against a fixed
    // threshold. A window of lightness 30 under text of 230 counts as dark, and equal lightness
    // counts as light.
    return palette_.color(QPalette::Window).lightness() < palette_.color(QPalette::WindowText).lightness();
}

// Reads the Active group explicitly, so the accent stays the same whatever group the palette
// currently stands in.
QColor SystemColors::accent() const { return palette_.color(QPalette::Active, QPalette::Highlight); }

QColor withOpacity(QColor color, double opacity) {
    // Multiplies rather than replaces: an opaque colour at 0.5 gets alpha 0.5, and one already at
    // 0.5 gets 0.25.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor mixed(const QColor& from, const QColor& to, double share) {
    const float t = float(std::clamp(share, 0.0, 1.0));
    const auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

QColor SystemColors::labelAt(double opacity) const { return withOpacity(palette_.color(QPalette::WindowText), opacity); }

QColor SystemColors::label() const { return labelAt(1); }
QColor SystemColors::secondaryLabel() const { return labelAt(0.5); }
QColor SystemColors::tertiaryLabel() const { return labelAt(0.26); }
QColor SystemColors::quaternaryLabel() const { return labelAt(0.1); }
QColor SystemColors::windowBackground() const { return palette_.color(QPalette::Window); }
QColor SystemColors::controlBackground() const { return palette_.color(QPalette::Base); }
// Separators are a little stronger on a dark palette: 16 % of the text colour instead of 10 %.
QColor SystemColors::separator() const { return labelAt(isDark() ? 0.16 : 0.1); }
QColor SystemColors::selectedText() const { return palette_.color(QPalette::Active, QPalette::HighlightedText); }

QColor SystemColors::red() const { return tint(qRgb(255, 59, 48), qRgb(255, 69, 58)); }
QColor SystemColors::orange() const { return tint(qRgb(255, 149, 0), qRgb(255, 159, 10)); }
QColor SystemColors::yellow() const { return tint(qRgb(255, 204, 0), qRgb(255, 214, 10)); }
QColor SystemColors::green() const { return tint(qRgb(52, 199, 89), qRgb(48, 209, 88)); }
QColor SystemColors::mint() const { return tint(qRgb(0, 199, 190), qRgb(99, 230, 226)); }
QColor SystemColors::teal() const { return tint(qRgb(48, 176, 199), qRgb(64, 200, 224)); }
QColor SystemColors::cyan() const { return tint(qRgb(50, 173, 230), qRgb(100, 210, 255)); }
QColor SystemColors::blue() const { return tint(qRgb(0, 122, 255), qRgb(10, 132, 255)); }
QColor SystemColors::indigo() const { return tint(qRgb(88, 86, 214), qRgb(94, 92, 230)); }
QColor SystemColors::purple() const { return tint(qRgb(175, 82, 222), qRgb(191, 90, 242)); }
QColor SystemColors::pink() const { return tint(qRgb(255, 45, 85), qRgb(255, 55, 95)); }
QColor SystemColors::brown() const { return tint(qRgb(162, 132, 94), qRgb(172, 142, 104)); }
QColor SystemColors::gray() const { return tint(qRgb(142, 142, 147), qRgb(142, 142, 147)); }

}  // namespace kestrova::platform
