// Edits of a dual recording's layout.

#include "editor/model/editor_view_model.h"

namespace kestrova {

void EditorViewModel::setDualVideoPipPosition(DualVideoPipPosition position) {
    registerUndo(QStringLiteral("Change Position"));
    DualVideoSettings settings = view_.dualVideoSettings;
    settings.pipPosition = position;
    if (const std::optional<QPointF> corner = DualVideoSettings::cornerPosition(position))
        settings.pipCustomPosition = *corner;
    setDualVideoSettings(std::move(settings));
}

}  // namespace kestrova
