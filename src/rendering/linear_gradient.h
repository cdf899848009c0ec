#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPointF>

#include <optional>
#include <vector>

namespace kestrova {

// A linear gradient from `start` to `end` through `colors`, evenly spaced
// (one colour fills the whole way); none for an empty colour list, which
// draws nothing.
std::optional<QLinearGradient> evenlySpacedGradient(const std::vector<QColor>& colors, QPointF start, QPointF end);

}  // namespace kestrova
