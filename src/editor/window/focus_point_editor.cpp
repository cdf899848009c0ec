/*
 * Shows and edits a zoom segment's focus point over the preview canvas. capture stores the
 * selection, the layout and the shown zoom, and shows the widget over the video rectangle only for
 * a zoom segment. paintMarks and markerCenter then draw from that captured state. A left-button
 * release maps the pointer back to the unzoomed video through unzoomedPoint and passes it to
 * setFocusPoint, which writes the centre through the model. The two static helpers take everything
 * as arguments and read no widget state.
 */
#include "editor/window/focus_point_editor.h"

#include "editor/model/editor_view_model.h"
#include "editor/window/canvas_caption.h"
#include "platform/style/system_colors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

const QString kHint = QStringLiteral("Click to set focus point");

}  // namespace

FocusPointEditor::FocusPointEditor(EditorViewModel& model, QWidget* canvas) : QWidget(canvas), model_(model) {
    setObjectName(QStringLiteral("focusPointEditor"));
    // The widget stays hidden until capture is given a zoom segment.
    hide();
}

void FocusPointEditor::capture(const std::optional<EditSegment>& selected, const ExportVideoLayout& layout,
                               ShownZoom shown) {
    // Any selection that is not a zoom segment clears segment_, which hides the widget and turns
    // painting, markerCenter and releases into no-ops.
    segment_ = selected && selected->type == SegmentType::zoom ? selected : std::nullopt;
    const QRectF& videoRect = layout.videoRect;
    videoRect_ = videoRect;
    layout_ = layout;
    shown_ = shown;
    if (!segment_) {
        hide();
        return;
    }
    setGeometry(videoRect.toAlignedRect());
    show();
    raise();
}

QPointF FocusPointEditor::markerCenter() const {
    if (!segment_) return {};
    // The focus fractions scale R: with R at (100, 50), 400 by 300, and a centre of (0.25, 0.5),
    // the unzoomed point is (200, 200), which the shown zoom then moves.
    const QPointF unzoomed(videoRect_.x() + segment_->centerX * videoRect_.width(),
                           videoRect_.y() + segment_->centerY * videoRect_.height());
    return zoomedCanvasPoint(unzoomed, layout_, shown_.zoom, shown_.centerX, shown_.centerY);
}

void FocusPointEditor::paintMarks(QPainter& painter, QSizeF canvasSize) const {
    if (!segment_) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(platform::SystemColors(palette()).green(), markerLineWidth));
    painter.setBrush(Qt::NoBrush);
    const double radius = markerDiameter / 2;
    // The stroke lies inside the ring's 30-point frame.
    painter.drawEllipse(markerCenter(), radius - markerLineWidth / 2, radius - markerLineWidth / 2);
    painter.restore();

    const CanvasCaption hint(kHint);
    hint.paint(painter, {(canvasSize.width() - hint.size().width()) / 2, CanvasCaption::inset});
}

void FocusPointEditor::setFocusPoint(EditorViewModel& model, QPointF location, const EditSegment& segment,
                                     const QRectF& videoRect) {
    // These are fractions of R's size and are not clamped, so a point outside R stores a centre
    // below 0 or above 1.
    const double x = location.x() / videoRect.width();
    const double y = location.y() / videoRect.height();
    const std::optional<int> found = model.beginSegmentEdit(segment);
    // An empty result means the model no longer has the segment, so nothing is written.
    if (!found) return;
    const auto index = size_t(*found);
    std::vector<EditSegment> edited = model.segments();
    edited[index].centerX = x;
    model.setSegments(edited);
    edited[index].centerY = y;
    model.setSegments(edited);
    // The selection is refreshed with the new centre only while the edited segment is still the
    // selected one.
    if (model.selectedSegment() && model.selectedSegment()->id == segment.id) model.setSelectedSegment(edited[index]);
    model.updateCurrentZoom();
}

QPointF FocusPointEditor::unzoomedPoint(QPointF canvasPoint, const ExportVideoLayout& layout, ShownZoom shown) {
    const QRectF& content = layout.contentRect;
    const QRectF zoomed = zoomedVideoPlacement(layout.videoRect, content, shown.zoom, shown.centerX, shown.centerY)
                              .rect(layout.videoRect);
    // A zoomed rectangle with no area would divide by zero, so the point is returned unchanged.
    if (zoomed.width() <= 0 || zoomed.height() <= 0) return canvasPoint;
    // This inverts the zoomed placement: with content at x 0 and 400 wide, and the zoomed video at
    // x −200 and 800 wide, canvas x 200 maps to (200 + 200) × 400 / 800 = 200.
    return {content.x() + (canvasPoint.x() - zoomed.x()) * content.width() / zoomed.width(),
            content.y() + (canvasPoint.y() - zoomed.y()) * content.height() / zoomed.height()};
}

void FocusPointEditor::mousePressEvent(QMouseEvent* event) {
    // The press opens the gesture; only its release sets the point. Taps are
    // still noticed by the window around the canvas.
    event->accept();
}

void FocusPointEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !segment_) return;
    // Points from R's top-left corner of the video as it lies unzoomed; the
    // widget itself covers R rounded out to whole points.
    const QPointF location = unzoomedPoint(event->position() + QPointF(pos()), layout_, shown_) - videoRect_.topLeft();
    setFocusPoint(model_, location, *segment_, videoRect_);
}

}  // namespace kestrova
