/*
 * Paints the dual-recording preview. It fills an ExportFrameState with both players' current
 * frames and hands it to ExportFrameView::paintDualVideo. Mouse handling is a small state machine:
 * a press records which handle lies under the pointer, movement past dragThreshold turns the press
 * into a drag, and release ends it. A divider drag writes sideBySideRatio to the model on each
 * move. A box drag keeps only a pixel offset, which shownSettings adds for painting until the
 * release converts it to clamped fractions and writes them.
 */
#include "editor/panels/dual_video_preview_view.h"

#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "editor/window/preview_canvas.h"
#include "platform/media/frame_image.h"
#include "platform/media/media_player.h"
#include "platform/style/system_colors.h"
#include "project/dual_video_settings.h"
#include "rendering/exact/dual_video_arrangement.h"
#include "rendering/exact/export_frame_state.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_settings.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace kestrova {

namespace {

// Limits for the split ratio while dragging the divider.
constexpr double kMinimumRatio = 0.2;
constexpr double kMaximumRatio = 0.8;
// On a drop, the box's centre is kept between 10 % and 90 % of each side of the preview.
constexpr double kMinimumPipCentre = 0.1;
constexpr double kMaximumPipCentre = 0.9;

QImage pictureOf(const std::shared_ptr<platform::MediaPlayer>& player) {
    // A missing player gives an empty QImage, so no frame is read from it.
    return player ? platform::imageOfFrame(player->currentFrame()) : QImage();
}

}  // namespace

DualVideoPreviewView::DualVideoPreviewView(EditorView& view, const PreviewCanvas& canvas, QWidget* parent)
    : QWidget(parent), view_(view), model_(view.viewModel()), canvas_(canvas) {
    setObjectName(QStringLiteral("dualVideoPreview"));
    setMouseTracking(true);
}

DualVideoSettings DualVideoPreviewView::shownSettings() const {
    DualVideoSettings settings = model_.dualVideoSettings();
    if (pressed_ == Handle::pictureInPicture && dragging_) {
        // The pixel offset becomes fractions of the preview; 40 points right in a 400-wide preview
        // adds 0.1 to x. Nothing is clamped here, so the box can be drawn past the drop limits
        // during the drag.
        settings.pipCustomPosition += QPointF(pipDragOffset_.x() / width(), pipDragOffset_.y() / height());
        const QColor accent = platform::SystemColors::application().blue();
        settings.pipBorderColor = {accent.redF(), accent.greenF(), accent.blueF(), accent.alphaF()};
    }
    return settings;
}

void DualVideoPreviewView::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    // One default ExportSettings object is created once and shared by every paint.
    static const auto settings = std::make_shared<const ExportSettings>();
    ExportFrameState frame;
    // The output size equals the widget size, so the painted arrangement matches the one handleAt
    // tests against.
    frame.outputSize = QSizeF(size());
    frame.settings = settings;
    frame.videoImage = pictureOf(view_.player());
    frame.secondaryVideoImage = pictureOf(model_.iosVideoPlayer());
    QPainter painter(this);
    ExportFrameView(frame).paintDualVideo(painter, shownSettings(), rect(), canvas_.videoCornerRadius(),
                                          ExportFrameView::DualVideoPreviewLook{pressed_ == Handle::divider && dragging_});
}

DualVideoPreviewView::Handle DualVideoPreviewView::handleAt(QPointF point) const {
    // Hit tests use the stored settings, not the live offset. Because the box is checked first, it
    // wins where it overlaps the divider.
    const DualVideoArrangement arrangement =
        arrangeDualVideo(model_.dualVideoSettings(), QSizeF(size()), canvas_.videoCornerRadius());
    if (arrangement.pictureInPicture && arrangement.pictureInPicture->pane.rect.contains(point))
        return Handle::pictureInPicture;
    if (arrangement.divider && arrangement.divider->contains(point)) return Handle::divider;
    return Handle::none;
}

void DualVideoPreviewView::followPointer(QPointF point) {
    switch (handleAt(point)) {
    case Handle::pictureInPicture: setCursor(Qt::OpenHandCursor); break;
    case Handle::divider: setCursor(Qt::SplitHCursor); break;
    case Handle::none: unsetCursor(); break;
    }
}

void DualVideoPreviewView::mousePressEvent(QMouseEvent* event) {
    // Non-left buttons and presses that miss both handles are ignored, so the press passes on to
    // the parent widget.
    pressed_ = event->button() == Qt::LeftButton ? handleAt(event->position()) : Handle::none;
    if (pressed_ == Handle::none) {
        event->ignore();
        return;
    }
    dragging_ = false;
    pressPoint_ = event->position();
    // The ratio is captured at the press so each move can be measured from it.
    ratioAtPress_ = model_.dualVideoSettings().sideBySideRatio;
}

void DualVideoPreviewView::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ == Handle::none) {
        // With mouse tracking on, moves arrive with no button held; these only update the cursor.
        followPointer(event->position());
        return;
    }
    // For example, a press at (100, 100) and a move to (106, 107) is about 9.2 and is ignored,
    // while (106, 108) is exactly 10 and starts the drag. Once dragging_ is set, the threshold is
    // no longer checked.
    if (!dragging_ && QLineF(pressPoint_, event->position()).length() < dragThreshold) return;
    dragging_ = true;
    dragTo(event->position());
}

void DualVideoPreviewView::dragTo(QPointF point) {
    // Fractions of an empty preview have no meaning: nothing moves.
    if (width() <= 0 || height() <= 0) return;
    const QPointF translation = point - pressPoint_;
    if (pressed_ == Handle::divider) {
        // Relative to the ratio at the press, so a drag back to its start
        // leaves the split as it was.
        DualVideoSettings settings = model_.dualVideoSettings();
        // For example, a ratio of 0.5 and a move of 100 in a 400-wide preview gives 0.75; a move
        // of 200 gives 1.0, which is clamped to 0.8.
        settings.sideBySideRatio = std::clamp(ratioAtPress_ + translation.x() / width(), kMinimumRatio, kMaximumRatio);
        model_.setDualVideoSettings(settings);
        return;
    }
    // During a box drag the model is untouched; only the offset changes and the view repaints.
    pipDragOffset_ = translation;
    update();
}

void DualVideoPreviewView::mouseReleaseEvent(QMouseEvent* event) {
    // The press state is cleared first, so even the early return below leaves no stale press or
    // offset.
    const Handle released = std::exchange(pressed_, Handle::none);
    // A press on the box that never passed the threshold counts as no drop and writes nothing.
    const bool dropped = std::exchange(dragging_, false) && released == Handle::pictureInPicture;
    const QPointF offset = std::exchange(pipDragOffset_, QPointF());
    if (released == Handle::none) {
        event->ignore();
        return;
    }
    if (dropped && width() > 0 && height() > 0) {
        DualVideoSettings settings = model_.dualVideoSettings();
        const QPointF centre = settings.pipCustomPosition;
        // The new centre is the stored centre plus the offset as fractions, clamped to 0.1–0.9 on
        // each axis. For example, centre (0.85, 0.5) moved 40 right in a 400-wide preview gives
        // 0.95, which is clamped to 0.9.
        settings.pipCustomPosition =
            QPointF(std::clamp(centre.x() + offset.x() / width(), kMinimumPipCentre, kMaximumPipCentre),
                    std::clamp(centre.y() + offset.y() / height(), kMinimumPipCentre, kMaximumPipCentre));
        model_.setDualVideoSettings(settings);
        // The model gets two writes: first the moved centre, then the same settings with the
        // position switched to custom.
        settings.pipPosition = DualVideoPipPosition::custom;
        model_.setDualVideoSettings(settings);
    }
    // The repaint drops the accent border and the live offset, and the cursor is updated for
    // wherever the pointer was released.
    update();
    followPointer(event->position());
}

}  // namespace kestrova
