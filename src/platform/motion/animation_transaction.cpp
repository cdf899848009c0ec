/*
 * Keeps one process-wide stack of open curves: withAnimation pushes its curve, runs the change and
 * pops it on the way out, and currentAnimation reads the top, so nested calls see the innermost
 * curve.
 */
#include "platform/motion/animation_transaction.h"

#include <vector>

namespace kestrova::platform {

namespace {

std::vector<MotionCurve>& openTransactions() {
    static std::vector<MotionCurve> curves;
    return curves;
}

}  // namespace

void withAnimation(const MotionCurve& curve, const std::function<void()>& change) {
    std::vector<MotionCurve>& curves = openTransactions();
    curves.push_back(curve);
    struct Close {
        std::vector<MotionCurve>& curves;
        // Popping in a destructor restores the stack even when `change` throws.
        ~Close() { curves.pop_back(); }
    } close{curves};
    change();
}

std::optional<MotionCurve> currentAnimation() {
    const std::vector<MotionCurve>& curves = openTransactions();
    if (curves.empty()) return std::nullopt;
    return curves.back();
}

}  // namespace kestrova::platform
