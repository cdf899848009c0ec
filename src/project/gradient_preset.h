#pragma once

#include <QColor>
#include <QString>
#include <QUuid>

#include <vector>

namespace kestrova {

// One background gradient: colour stops, first to last, evenly spaced. The
// direction is the drawer's choice. Equality compares all fields, `id`
// included, so a gradient rebuilt from a saved project is not equal to the
// built-in of the same name.
struct GradientPreset {
    QUuid id;
    std::vector<QColor> colors;
    QString name;

    bool operator==(const GradientPreset& other) const = default;

    // The eight built-in gradients in swatch order, made once per process
    // (fresh identities every run) and never changed.
    static const std::vector<GradientPreset>& builtIns();
};

}  // namespace kestrova
