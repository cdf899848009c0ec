#pragma once

#include <QPainterPath>

namespace kestrova {

// The part of `path` between the fractions `start` and `end` (each clamped to
// 0...1) of its length, measured along its subpaths in order, as open lines:
// what a stroke trimmed to that part draws. Curves are followed within a
// fifth of a unit. Empty when `end` is not beyond `start`.
QPainterPath trimmedPath(const QPainterPath& path, double start, double end);

}  // namespace kestrova
