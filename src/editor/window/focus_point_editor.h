#pragma once

#include "project/edit_segment.h"
#include "rendering/exact/export_frame_geometry.h"

#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

namespace kestrova {

class EditorViewModel;

// The editing aid of a selected zoom segment on the preview canvas: a green
// ring on the segment's stored focus point as the picture shows it (carried
// with the video by the zoom of the moment), the caption "Click to set focus
// point" at the top of the canvas, and a hit area over exactly the video
// rectangle R, where a click (or a drag, on release) moves the focus point to
// the point of the video under the pointer as the canvas shows it (zoomed or
// not), one undo step "Edit Segment" per segment within the coalescing
// interval.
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
    // The zoom the canvas shows its video at: the level and its centre, as
    // fractions of R.
    struct ShownZoom {
        double zoom = 1;
        double centerX = 0.5;
        double centerY = 0.5;
    };

    // The selected segment as it is now, where the video lies (R and the
    // source frame F, in the canvas's points) and the zoom it is shown at.
    void capture(const std::optional<EditSegment>& selected, const ExportVideoLayout& layout, ShownZoom shown);

    // The ring and the caption over the canvas's picture of `canvasSize`.
    void paintMarks(QPainter& painter, QSizeF canvasSize) const;
    // Where the ring is centred: on the segment's focus point where the
    // canvas shows it, zoomed with the video.
    QPointF markerCenter() const;

    // Moves `segment`'s focus point to `location` (points from R's top-left
    // corner, not held to R): registers the undo step, then, when the
    // segment still exists, makes it manual, writes the centre and refreshes
    // the selection and the zoom of the moment.
    static void setFocusPoint(EditorViewModel& model, QPointF location, const EditSegment& segment,
                              const QRectF& videoRect);
    // The point of the unzoomed video (canvas points) that a canvas point
    // shows under the zoom `shown`.
    static QPointF unzoomedPoint(QPointF canvasPoint, const ExportVideoLayout& layout, ShownZoom shown);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    EditorViewModel& model_;
    std::optional<EditSegment> segment_;
    QRectF videoRect_;
    ExportVideoLayout layout_;
    ShownZoom shown_;
};

}  // namespace kestrova
