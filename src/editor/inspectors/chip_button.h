#pragma once

#include <QAbstractButton>
#include <QColor>

namespace kestrova {

// A small rounded chip: an optional symbol and a label in the system font at
// `pointSize`, medium weight, padded 10 pt by 6 pt on a rounded rectangle of
// radius 6, filled with `selectedFill` in white text while selected, grey
// at 20 % in the primary text colour otherwise. Its owner sets the selection;
// a click only reports.
class ChipButton : public QAbstractButton {
    Q_OBJECT
public:
    ChipButton(const QString& label, const QString& symbol, double pointSize, QColor selectedFill,
               QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor selectedFill_;
};

}  // namespace kestrova
