#pragma once

#include "project/canvas_enums.h"
#include "records/cursor_style.h"

#include <QColor>

namespace kestrova {

// The click effects the cursor renderers draw are the editor's own, stored by
// the same texts ("Highlight" is the ring).
using CursorClickEffect = ClickEffect;

// The cursor settings of one export.
struct CursorRenderConfig {
    CursorStyle style = CursorStyle::defaultArrow;
    double size = 1;
    CursorClickEffect clickEffect = CursorClickEffect::none;
    QColor ringColor;
};

}  // namespace kestrova
