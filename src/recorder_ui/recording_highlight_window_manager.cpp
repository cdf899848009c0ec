/*
 * Frames the area being recorded with a red border on screen. One top-level window holds a
 * HighlightBorderView that paints the frame and its corner brackets; the window is created on
 * first use and is frameless, always on top, unable to take focus and transparent to input.
 * showHighlight turns the recorded rectangle from pointer space into display space, places the
 * window there, cuts its shape down to a ring as wide as the line and makes it opaque.
 * hideHighlight only sets the opacity to zero, so the same window and view are reused.
 */
#include "recorder_ui/recording_highlight_window_manager.h"

#include "platform/input/pointer_space.h"
#include "platform/shell/window_shape.h"
#include "records/app_preferences.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrova {

namespace {
constexpr double kLineWidth = 3;
constexpr double kBracketLength = 20;
const QColor kRed(255, 59, 48);
}  // namespace

HighlightBorderView::HighlightBorderView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HighlightBorderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double w = width();
    const double h = height();
    QColor frameColour = kRed;
    frameColour.setAlphaF(0.8);
    QPen pen(frameColour, kLineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so insetting by half its width keeps the whole stroke inside
    // the view. A 100×50 view gets the rectangle (1.5, 1.5, 97, 47), whose outer edge touches 0
    // and 100.
    const double inset = kLineWidth / 2;
    painter.drawRect(QRectF(inset, inset, w - kLineWidth, h - kLineWidth));

    // Brackets along both edges at each corner (y down here, so the top edge is y = 0).
    const double t = kLineWidth;
    const double l = kBracketLength;
    // Each corner gets two bars, each kLineWidth thick and kBracketLength long, filled opaque red
    // over the 80% frame. On a 200-wide view the top-right horizontal bar spans x 180 to 200.
    for (const QRectF& bar : {QRectF(0, 0, l, t), QRectF(0, 0, t, l), QRectF(w - l, 0, l, t), QRectF(w - t, 0, t, l),
                              QRectF(0, h - t, l, t), QRectF(0, h - l, t, l), QRectF(w - l, h - t, l, t),
                              QRectF(w - t, h - l, t, l)}) {
        painter.fillRect(bar, kRed);
    }
}

RecordingHighlightWindowManager& RecordingHighlightWindowManager::shared() {
    static RecordingHighlightWindowManager manager;
    return manager;
}

void RecordingHighlightWindowManager::showHighlight(const QRectF& frame) {
    // The preference is checked before anything is created, so while it stays off no window is
    // ever built.
    if (!AppPreferences::shared().highlightRecordedArea()) return;
    if (!highlightWindow_) {
        highlightWindow_ = std::make_unique<QWidget>(
            nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus | Qt::Tool | Qt::X11BypassWindowManagerHint);
        highlightWindow_->setAttribute(Qt::WA_TranslucentBackground);
        highlightWindow_->setAttribute(Qt::WA_ShowWithoutActivating);
        highlightWindow_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QVBoxLayout(highlightWindow_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        borderView_ = new HighlightBorderView(highlightWindow_.get());
        layout->addWidget(borderView_);
        highlightWindow_->setWindowOpacity(0);
    }
    // The recorded area comes in the pointer-location space (y up); windows are placed y down.
    const QRectF onScreen = platform::PointerSpace::current().rectToDisplaySpace(frame);
    // toAlignedRect rounds outward to whole pixels, so the window covers every partly covered
    // pixel of the area.
    highlightWindow_->setGeometry(onScreen.toAlignedRect());
    // Only the frame is drawn; without a compositor the inside would cover
    // the recorded area in black.
    QPainterPath frameOnly;
    frameOnly.addRect(QRectF(QPointF(0, 0), QSizeF(highlightWindow_->size())));
    // The second rectangle lies inside the first, so with the path's default odd-even fill it
    // becomes a hole. A 400×300 window keeps only the ring outside (3, 3, 394, 294), matching the
    // drawn line width.
    frameOnly.addRect(QRectF(QPointF(0, 0), QSizeF(highlightWindow_->size())).adjusted(kLineWidth, kLineWidth,
                                                                                       -kLineWidth, -kLineWidth));
    platform::shapeTranslucentWindow(*highlightWindow_, frameOnly);
    borderView_->update();
    // The window starts at opacity 0 and hideHighlight returns it there; opacity is set back to 1
    // only when it differs.
    if (highlightWindow_->windowOpacity() != 1.0) highlightWindow_->setWindowOpacity(1.0);
    highlightWindow_->show();
    highlightWindow_->raise();
}

void RecordingHighlightWindowManager::hideHighlight() {
    // The window is neither hidden nor destroyed here, only made invisible.
    if (highlightWindow_) highlightWindow_->setWindowOpacity(0);
}

}  // namespace kestrova
