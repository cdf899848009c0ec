/*
 * Builds a QLinearGradient whose stops spread the given colours evenly from 0 to 1, with a lone
 * colour set at both ends.
 */
#include "rendering/linear_gradient.h"

namespace kestrova {

std::optional<QLinearGradient> evenlySpacedGradient(const std::vector<QColor>& colors, QPointF start, QPointF end) {
    if (colors.empty()) return std::nullopt;
    QLinearGradient gradient(start, end);
    if (colors.size() == 1) {
        gradient.setColorAt(0, colors.front());
        gradient.setColorAt(1, colors.front());
        return gradient;
    }
    // With three colours the stops fall at 0, 0.5 and 1; one colour is handled above because
    // colors.size() - 1 would be zero.
    for (size_t i = 0; i < colors.size(); ++i) gradient.setColorAt(double(i) / double(colors.size() - 1), colors[i]);
    return gradient;
}

}  // namespace kestrova
