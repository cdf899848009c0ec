#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

namespace kestrova::testing {

// Animation time that moves only when the test says, while the object lives:
// what an animation shows at each step does not depend on how busy the
// machine is.
class SteppedAnimationDriver : public QAnimationDriver {
public:
    SteppedAnimationDriver() { install(); }
    ~SteppedAnimationDriver() override { uninstall(); }
    qint64 elapsed() const override { return now; }
    // Lets newly started animations register, then moves time on.
    void step(qint64 ms) {
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        now += ms;
        advance();
    }
    qint64 now = 0;
};

}  // namespace kestrova::testing
