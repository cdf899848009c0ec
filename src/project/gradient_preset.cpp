#include "project/gradient_preset.h"

namespace kestrova {

namespace {

// The standard named system colours the swatches are made of.
const QColor red = QColor::fromRgb(255, 59, 48);
const QColor orange = QColor::fromRgb(255, 149, 0);
const QColor yellow = QColor::fromRgb(255, 204, 0);
const QColor green = QColor::fromRgb(52, 199, 89);
const QColor cyan = QColor::fromRgb(50, 173, 230);
const QColor blue = QColor::fromRgb(0, 122, 255);
const QColor purple = QColor::fromRgb(175, 82, 222);
const QColor pink = QColor::fromRgb(255, 45, 85);
const QColor gray = QColor::fromRgb(142, 142, 147);
const QColor black = QColor::fromRgb(0, 0, 0);

GradientPreset preset(const char* name, QColor first, QColor second) {
    return GradientPreset{QUuid::createUuid(), {first, second}, QString::fromUtf8(name)};
}

}  // namespace

const std::vector<GradientPreset>& GradientPreset::builtIns() {
    static const std::vector<GradientPreset> presets{
        preset("Sunset", orange, purple), preset("Ocean", blue, purple), preset("Fire", red, orange),
        preset("Aurora", green, blue),    preset("Berry", pink, purple), preset("Sky", blue, cyan),
        preset("Dark", gray, black),      preset("Sun", yellow, orange),
    };
    return presets;
}

}  // namespace kestrova
