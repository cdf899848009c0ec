/*
 * Maps a real range onto QSlider's integer positions, one per step or 1000 when continuous, and
 * converts both ways. User moves reach takePosition through valueChanged, which then emits
 * valueEdited. setDoubleValue blocks that signal and keeps the exact value it is given.
 */
#include "editor/inspectors/double_slider.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr int kContinuousPositions = 1000;

}  // namespace

DoubleSlider::DoubleSlider(double minimum, double maximum, double step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), minimum_(minimum), maximum_(std::max(minimum, maximum)),
      step_(std::max(0.0, step)), value_(minimum) {
    // For example, 0.25 to 8 in 0.25 steps gives 31 positions; at least 1 is kept so the range is
    // never empty.
    const int positions = step_ > 0 ? int(std::lround((maximum_ - minimum_) / step_)) : kContinuousPositions;
    setRange(0, std::max(1, positions));
    setSingleStep(1);
    setPageStep(std::max(1, positions / 10));
    connect(this, &QSlider::valueChanged, this, &DoubleSlider::takePosition);
}

void DoubleSlider::setDoubleValue(double value) {
    value_ = value;
    const QSignalBlocker quiet(this);
    setValue(positionOfValue(value));
}

double DoubleSlider::valueAtPosition(int position) const {
    // The top position returns the maximum exactly, even when the range is not a whole number of
    // steps.
    if (position >= maximum()) return maximum_;
    const double value = step_ > 0 ? minimum_ + position * step_
                                   : minimum_ + (maximum_ - minimum_) * position / kContinuousPositions;
    // Steps such as 0.1 + 0.05 land a hair beside the decimal they stand for.
    return std::clamp(std::round(value * 1e9) / 1e9, minimum_, maximum_);
}

int DoubleSlider::positionOfValue(double value) const {
    // NaN, infinities and an empty range are handled first: a value at or above the maximum goes
    // to the top position, and anything else, NaN included, goes to 0.
    if (!std::isfinite(value) || maximum_ <= minimum_) return value >= maximum_ ? maximum() : 0;
    const double fraction = std::clamp((value - minimum_) / (maximum_ - minimum_), 0.0, 1.0);
    return int(std::lround(fraction * maximum()));
}

void DoubleSlider::takePosition(int position) {
    value_ = valueAtPosition(position);
    emit valueEdited(value_);
}

}  // namespace kestrova
