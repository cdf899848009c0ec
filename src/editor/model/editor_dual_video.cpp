// Edits of a dual recording's layout.

#include "editor/model/editor_view_model.h"

#include <algorithm>

namespace kestrova {

namespace {
constexpr double kSmallestPipScale = 0.1;
constexpr double kLargestPipScale = 0.8;
}  // namespace

void EditorViewModel::setDualVideoPipPosition(DualVideoPipPosition position) {
    // Each setter registers undo with its own field tag, position or scale.
    registerUndo(QStringLiteral("Change Position"), DualVideoStepFields::position);
    DualVideoSettings settings = view_.dualVideoSettings;
    settings.pipPosition = position;
    // Positions that have a corner overwrite the custom position. Positions without one keep the
    // previous custom position.
    if (const std::optional<QPointF> corner = DualVideoSettings::cornerPosition(position))
        settings.pipCustomPosition = *corner;
    setDualVideoSettings(std::move(settings));
}

void EditorViewModel::setDualVideoPipScale(double scale) {
    registerUndo(QStringLiteral("Change Scale"), DualVideoStepFields::scale);
    DualVideoSettings settings = view_.dualVideoSettings;
    // Scales outside 0.1 to 0.8 are clamped, so 0.9 is stored as 0.8 and 0.05 as 0.1.
    settings.pipScale = std::clamp(scale, kSmallestPipScale, kLargestPipScale);
    setDualVideoSettings(std::move(settings));
}

}  // namespace kestrova
