#include "platform/motion/motion.h"

#include "platform/motion/reduce_motion.h"

#include <cmath>

namespace kestrova::platform {

Motion::Motion(MotionCurve curve, double value, QObject* parent)
    : QObject(parent), curve_(std::move(curve)), value_(value), from_(value), target_(value) {
    // The animation runs on the clock alone, 0 to 1 in time; the curve turns
    // time into the share of the way.
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    // Reduced motion asked for while on its way: it is there at once.
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this](bool on) {
        if (on && isRunning()) jumpTo(target_);
    });
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& time) {
        const double share = curve_.progress(time.toDouble() * curve_.duration());
        setValue(from_ + (target_ - from_) * share);
    });
}

void Motion::animateTo(double target) {
    if (target == target_) return;
    target_ = target;
    animation_.stop();
    const int milliseconds = int(std::lround(curve_.duration() * 1000));
    if (ReduceMotion::shared().isOn() || milliseconds <= 0) {
        setValue(target);
        return;
    }
    from_ = value_;
    animation_.setDuration(milliseconds);
    animation_.start();
}

void Motion::jumpTo(double value) {
    animation_.stop();
    target_ = value;
    from_ = value;
    setValue(value);
}

void Motion::setValue(double value) {
    if (value == value_) return;
    value_ = value;
    emit valueChanged(value);
}

}  // namespace kestrova::platform
