#pragma once

#include <QWidget>

namespace kestrova {

// The row under the preview canvas that hosts the player controls bar: 10
// apart, padded 4 above and below and 12 at either end, on the window's
// background with a hairline along its top. It measures its preferred
// height for the preview area, which keeps that much room for it.
class PlayerControlsRow : public QWidget {
    Q_OBJECT
public:
    explicit PlayerControlsRow(QWidget* controlsBar, QWidget* parent = nullptr);

    // The height the row asks for: its content's plus the padding.
    double measuredHeight() const;

signals:
    void heightMeasured(double height);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kestrova
