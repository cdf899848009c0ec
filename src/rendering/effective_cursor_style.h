#pragma once

#include "records/cursor_style.h"

namespace kestrova {

struct ExportSettings;

// The look both export renderers draw for the pointer at `time` (seconds of
// the recording): the chosen style as it is without a mouse track; hidden for
// a recording of a phone or tablet, which never shows a desktop pointer;
// otherwise `automatic` resolved from the cursor shape recorded at that time.
CursorStyle effectiveCursorStyle(const ExportSettings& settings, double time);

}  // namespace kestrova
