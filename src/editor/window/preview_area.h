#pragma once

#include <QSizeF>
#include <QWidget>

#include <optional>

namespace kestrova {

class PlayerControlsRow;

// The preview area: the canvas at the top, as large as its aspect ratio
// allows above the room kept for the player controls row, centred across;
// the row directly below it, across the whole area, so that its time,
// scrubber and buttons keep a readable width however narrow a tall canvas
// is. Whatever is left lies below the row. Every layout reports the canvas
// size.
class PreviewArea : public QWidget {
    Q_OBJECT
public:
    PreviewArea(QWidget* canvas, QWidget* controlsBar, QWidget* parent = nullptr);

    void setReservedHeight(double height);
    void setAspectRatio(std::optional<double> ratio);

    QWidget* canvas() const { return canvas_; }
    PlayerControlsRow* controlsRow() const { return controlsRow_; }
    QSizeF canvasSize() const { return canvasSize_; }

signals:
    void canvasSizeChanged(QSizeF size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();

    QWidget* canvas_;
    PlayerControlsRow* controlsRow_;
    double reservedHeight_;
    std::optional<double> aspectRatio_;
    QSizeF canvasSize_;
};

}  // namespace kestrova
