#pragma once

#include <QWidget>

class QLabel;

namespace kestrova {

class DoubleSlider;

// A row of a panel that sets one number: a label, a slider and, when
// `readoutWidth` is above 0, the value's read-out in a box of that width,
// centred. The owner connects the slider's valueEdited and shows the stored
// value with showValue.
class SliderRow : public QWidget {
    Q_OBJECT
public:
    SliderRow(const QString& label, double minimum, double maximum, double step = 0, int readoutWidth = 0,
              QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    DoubleSlider* slider() const { return slider_; }
    // Null without a read-out.
    QLabel* readout() const { return readout_; }

    // Shows `value` on the slider and `readout` as its read-out.
    void showValue(double value, const QString& readout = {});

private:
    QLabel* label_;
    DoubleSlider* slider_;
    QLabel* readout_ = nullptr;
};

}  // namespace kestrova
