#pragma once

namespace kestrova {

// The cursor size factors the editor's size control offers. A stored factor
// beyond the largest (or not a number) comes from a damaged project and draws
// no pointer; every offered factor is drawn at every canvas size.
inline constexpr double kSmallestCursorSize = 0.5;
inline constexpr double kLargestCursorSize = 2.0;
inline bool isDrawableCursorSize(double factor) { return factor > 0 && factor <= kLargestCursorSize + 1e-9; }

}  // namespace kestrova
