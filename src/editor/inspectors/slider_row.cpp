/*
 * Builds a row of a label, a slider and an optional read-out, then pushes stored values into it.
 * The range and step go to DoubleSlider unchanged.
 */
#include "editor/inspectors/slider_row.h"

#include "editor/inspectors/double_slider.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kestrova {

SliderRow::SliderRow(const QString& label, double minimum, double maximum, double step, int readoutWidth,
                     QWidget* parent)
    : QWidget(parent), label_(new QLabel(label)), slider_(new DoubleSlider(minimum, maximum, step)) {
    slider_->setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_);
    // The stretch factor of 1 gives the slider all the spare width, while the label and the
    // fixed-width read-out keep their sizes.
    row->addWidget(slider_, 1);
    if (readoutWidth > 0) {
        readout_ = new QLabel;
        readout_->setFixedWidth(readoutWidth);
        readout_->setAlignment(Qt::AlignCenter);
        row->addWidget(readout_);
    }
}

void SliderRow::showValue(double value, const QString& readout) {
    slider_->setDoubleValue(value);
    // readout_ exists only when the constructor got a positive width, so without one the text is
    // dropped.
    if (readout_) readout_->setText(readout);
}

}  // namespace kestrova
