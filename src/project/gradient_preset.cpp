/*
 * Builds the built-in gradient list on the first call to builtIns and returns the same vector
 * afterwards, since a function-local static is initialised only once. The preset helper gives each
 * entry two stops and a new QUuid.
 */
#include "project/gradient_preset.h"

#include "project/named_colors.h"

namespace kestrova {

namespace {

GradientPreset preset(const char* name, QColor first, QColor second) {
    return GradientPreset{QUuid::createUuid(), {first, second}, QString::fromUtf8(name)};
}

}  // namespace

const std::vector<GradientPreset>& GradientPreset::builtIns() {
    using namespace named_colors;
    static const std::vector<GradientPreset> presets{
        preset("Sunset", orange(), purple()), preset("Ocean", blue(), purple()), preset("Fire", red(), orange()),
        preset("Aurora", green(), blue()),    preset("Berry", pink(), purple()), preset("Sky", blue(), cyan()),
        preset("Dark", gray(), black()),      preset("Sun", yellow(), orange()),
    };
    return presets;
}

}  // namespace kestrova
