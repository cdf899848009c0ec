#pragma once

#include "platform/motion/motion_curve.h"

#include <QObject>
#include <QVariantAnimation>

namespace kestrova::platform {

// One animated number of a view (a selection's share, a position, an
// opacity): the one way the editor's views move. A new target makes it
// travel there along its curve from where it is, reporting every step; while
// the desktop asks for reduced motion it goes there at once. Main thread.
class Motion : public QObject {
    Q_OBJECT
public:
    explicit Motion(MotionCurve curve, double value = 0, QObject* parent = nullptr);

    double value() const { return value_; }
    double target() const { return target_; }
    bool isRunning() const { return animation_.state() == QAbstractAnimation::Running; }

    // Travels to `target`; a target it already has or heads for changes
    // nothing.
    void animateTo(double target);
    // Stands at `value` at once, stopping any travel.
    void jumpTo(double value);
    // The curve of the next travel.
    void setCurve(MotionCurve curve) { curve_ = std::move(curve); }

signals:
    void valueChanged(double value);

private:
    void setValue(double value);

    MotionCurve curve_;
    QVariantAnimation animation_;
    double value_;
    double from_;
    double target_;
};

}  // namespace kestrova::platform
