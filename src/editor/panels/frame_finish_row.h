#pragma once

#include "records/device_frame.h"

#include <QAbstractButton>

namespace kestrova {

// A finish of the frame-finish picker: its swatch, its name and, while it is
// the chosen finish, a check mark, on a rounded rectangle (corner radius 8)
// tinted with the accent colour while chosen. Every click is reported.
class FrameFinishRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit FrameFinishRow(DeviceFrameColor finish, QWidget* parent = nullptr);

    DeviceFrameColor finish() const { return finish_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Where the swatch lies in the row.
    QRectF swatchRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double horizontalPadding = 10;
    static constexpr double verticalPadding = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceFrameColor finish_;
    bool selected_ = false;
};

// The pickers' tile background: accent at 0.16 under an accent outline 2
// wide when chosen, else gray at 0.08 under black at 0.06, 1 wide.
void paintDeviceFrameTileBackground(QPainter& painter, const QRectF& bounds, bool isSelected, const QPalette& palette);

}  // namespace kestrova
