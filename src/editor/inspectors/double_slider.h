#pragma once

#include <QSlider>

namespace kestrova {

// A horizontal slider over real numbers from `minimum` to `maximum`, in
// steps of `step` from the minimum, or continuous (a step of 0: a thousand
// positions). It shows the value it is given as it is: a value outside the
// range rests the handle at the nearer end and is kept until the user moves
// the slider. Only the user's moves are reported (valueEdited); setting the
// value reports nothing.
class DoubleSlider : public QSlider {
    Q_OBJECT
public:
    DoubleSlider(double minimum, double maximum, double step = 0, QWidget* parent = nullptr);

    double minimumValue() const { return minimum_; }
    double maximumValue() const { return maximum_; }
    double step() const { return step_; }

    double doubleValue() const { return value_; }
    void setDoubleValue(double value);

    // The value at a handle position, and the position that shows a value.
    double valueAtPosition(int position) const;
    int positionOfValue(double value) const;

signals:
    // The user moved the slider to `value`, one of the steps (or, when
    // continuous, a point of the range).
    void valueEdited(double value);

private:
    void takePosition(int position);

    double minimum_;
    double maximum_;
    double step_;
    double value_;
};

}  // namespace kestrova
