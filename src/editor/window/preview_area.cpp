/*
 * Places the preview canvas and the player controls row inside the area on every resize, on show,
 * and when the reserved height or the aspect ratio changes. Each layout reports the fitted canvas
 * size.
 */
#include "editor/window/preview_area.h"

#include "editor/window/player_controls_row.h"
#include "editor/window/preview_sizing.h"

#include <cmath>

namespace kestrova {

// The reserved height starts at minimumPlayerControlsHeight until setReservedHeight gives another.
PreviewArea::PreviewArea(QWidget* canvas, QWidget* controlsBar, QWidget* parent)
    : QWidget(parent),
      canvas_(canvas),
      controlsRow_(new PlayerControlsRow(controlsBar)),
      reservedHeight_(minimumPlayerControlsHeight) {
    setObjectName(QStringLiteral("previewArea"));
    canvas_->setParent(this);
    controlsRow_->setParent(this);
    // Over the canvas, should a canvas ever reach below its frame.
    controlsRow_->raise();
}

void PreviewArea::setReservedHeight(double height) {
    // An equal value returns early, so a repeated height report lays nothing out and emits no
    // canvasSizeChanged.
    if (height == reservedHeight_) return;
    reservedHeight_ = height;
    relayout();
}

void PreviewArea::setAspectRatio(std::optional<double> ratio) {
    if (ratio == aspectRatio_) return;
    aspectRatio_ = ratio;
    relayout();
}

void PreviewArea::resizeEvent(QResizeEvent*) { relayout(); }

void PreviewArea::showEvent(QShowEvent*) { relayout(); }

void PreviewArea::relayout() {
    canvasSize_ = fittedCanvasSize(QSizeF(size()), reservedHeight_, aspectRatio_);
    const int canvasWidth = int(std::lround(canvasSize_.width()));
    // Integer halving centres the canvas: in a 1001-wide area, a 600-wide canvas starts at 200.
    const int left = (width() - canvasWidth) / 2;
    const int canvasHeight = int(std::lround(canvasSize_.height()));
    canvas_->setGeometry(left, 0, canvasWidth, canvasHeight);
    // The row starts right under the canvas's rounded height and spans the full width.
    controlsRow_->setGeometry(0, canvasHeight, width(), int(std::lround(reservedHeight_)));
    emit canvasSizeChanged(canvasSize_);
}

}  // namespace kestrova
