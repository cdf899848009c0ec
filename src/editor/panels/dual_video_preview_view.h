#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>

namespace kestrova {

class EditorView;
class EditorViewModel;
class PreviewCanvas;
struct DualVideoSettings;

// The live preview of a dual recording, laid by the preview canvas over its
// video rectangle: the window's main (computer) player and the model's iPhone
// or iPad player drawn as the model's dual-video settings arrange them, with
// the export's own paint code. The picture-in-picture box and the
// side-by-side divider can be dragged once the pointer has moved 10 points;
// the box moves alone during its drag and its place is written on the drop,
// the divider writes the split on every move. Both write the settings
// directly, with no undo step, and do nothing while the preview has no area.
class DualVideoPreviewView : public QWidget {
    Q_OBJECT
public:
    // Pointer travel before a press becomes a drag.
    static constexpr double dragThreshold = 10;

    DualVideoPreviewView(EditorView& view, const PreviewCanvas& canvas, QWidget* parent = nullptr);

    // The box's live offset during its drag; zero otherwise.
    QPointF pipDragOffset() const { return pipDragOffset_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Handle { none, pictureInPicture, divider };

    // The settings as drawn: the box at its live place, border and divider
    // in the accent colour while dragged.
    DualVideoSettings shownSettings() const;
    Handle handleAt(QPointF point) const;
    void followPointer(QPointF point);
    void dragTo(QPointF point);

    EditorView& view_;
    EditorViewModel& model_;
    const PreviewCanvas& canvas_;
    Handle pressed_ = Handle::none;
    bool dragging_ = false;
    QPointF pressPoint_;
    double ratioAtPress_ = 0.5;
    QPointF pipDragOffset_;
};

}  // namespace kestrova
