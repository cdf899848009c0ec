#pragma once

#include <QPointF>
#include <QString>

#include <optional>

namespace kestrova::platform {

// Where the pointer is, in the global display space: X root-window
// coordinates (origin at the top-left of the root window, y downward).
// Nothing when no display can be read.
std::optional<QPointF> pointerLocationInDisplaySpace();

// The name the X server knows for the cursor currently shown ("left_ptr",
// "xterm", "hand2", ...); empty when the cursor has no name, nothing when the
// display or its XFixes extension cannot be read.
std::optional<QString> currentCursorName();

}  // namespace kestrova::platform
