#pragma once

#include "platform/motion/motion_curve.h"

#include <functional>
#include <optional>

namespace kestrova::platform {

// Runs `change` as one animated change: a view that shows a change made
// inside it (told synchronously, while `change` runs) moves to what it now
// shows along `curve` instead of jumping there. Transactions nest; the
// innermost curve holds. Main thread.
void withAnimation(const MotionCurve& curve, const std::function<void()>& change);

// The curve of the animated change under way; none outside one.
std::optional<MotionCurve> currentAnimation();

}  // namespace kestrova::platform
