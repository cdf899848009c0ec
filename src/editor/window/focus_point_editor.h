#pragma once

#include "project/edit_segment.h"

#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

namespace kestrova {

class EditorViewModel;

// The editing aid of a selected zoom segment on the preview canvas: a green
// ring on the segment's stored focus point, the caption "Click to set focus
// point" at the top of the canvas, and a hit area over exactly the video
// rectangle R, where a click (or a drag, on release) moves the focus point,
// one undo step "Edit Segment" per segment within the coalescing interval.
//
// The canvas captures the selected segment and R at each build; the editor
// shows itself only while the captured segment is a zoom segment. It lies
// above every other layer of the canvas, so presses on the video come here.
class FocusPointEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr double markerDiameter = 30;
    static constexpr double markerLineWidth = 2;

    FocusPointEditor(EditorViewModel& model, QWidget* canvas);

    const std::optional<EditSegment>& segment() const { return segment_; }
    // The selected segment as it is now and the video rectangle R, in the
    // canvas's points.
    void capture(const std::optional<EditSegment>& selected, const QRectF& videoRect);

    // The ring and the caption over the canvas's picture of `canvasSize`.
    void paintMarks(QPainter& painter, QSizeF canvasSize) const;
    // Where the ring is centred: the canvas's centre moved by the segment's
    // centre from the middle of R.
    QPointF markerCenter(QSizeF canvasSize) const;

    // Moves `segment`'s focus point to `location` (points from R's top-left
    // corner, not held to R): registers the undo step, then, when the
    // segment still exists, makes it manual, writes the centre and refreshes
    // the selection and the zoom of the moment.
    static void setFocusPoint(EditorViewModel& model, QPointF location, const EditSegment& segment,
                              const QRectF& videoRect);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    EditorViewModel& model_;
    std::optional<EditSegment> segment_;
    QRectF videoRect_;
};

}  // namespace kestrova
