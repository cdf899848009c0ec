/*
 * Shows where a fixed zoom looks and turns left-button presses and drags into focusDragged
 * fractions from 0 to 1. The pad itself paints the rounded black background, greyed while there is
 * no still. An optional VideoThumbnailView child covers it with the still. A Marks child on top
 * paints the viewport and indicator from the pad's zoomLevel_ and centre_. Both children let mouse
 * events through to the pad, and resizeEvent keeps both filling the pad.
 */
#include "editor/inspectors/focus_point_pad.h"

#include "editor/inspectors/video_thumbnail_view.h"
#include "platform/style/system_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova {

namespace {

constexpr double kCornerRadius = 8;

}  // namespace

// The viewport and the indicator, over the still.
class FocusPointPad::Marks : public QWidget {
public:
    // Mouse events pass through this overlay to the pad, which handles presses and drags.
    explicit Marks(FocusPointPad& pad) : QWidget(&pad), pad_(pad) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor green = platform::SystemColors(palette()).green();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        // Clipping to the pad's rounded outline cuts off any part of the viewport that reaches
        // past the pad, such as at a low zoom or a centre near an edge.
        clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.setClipPath(clip);
        painter.setPen(QPen(green, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(pad_.viewportRect(), 4, 4);

        const QPointF centre = pad_.indicatorCentre();
        const double radius = indicatorDiameter / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 77));
        // A translucent dark disc 2 px larger than the dot is drawn first as its shadow.
        painter.drawEllipse(centre, radius + 2, radius + 2);
        painter.setBrush(green);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(centre, radius, radius);
    }

private:
    FocusPointPad& pad_;
};

FocusPointPad::FocusPointPad(QWidget* parent) : QWidget(parent), marks_(new Marks(*this)) {
    setFixedHeight(padHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Focus Point"));
}

void FocusPointPad::showVideo(const std::optional<platform::ReadableFile>& video, double time) {
    if (!video) {
        // Dropping the thumbnail and repainting brings back the grey placeholder.
        delete thumbnail_;
        thumbnail_ = nullptr;
        update();
        return;
    }
    if (thumbnail_ && thumbnail_->video() == video->path) {
        // The same file keeps its view and only moves the still to the new time.
        thumbnail_->setTime(time);
        return;
    }
    delete thumbnail_;
    thumbnail_ = new VideoThumbnailView(*video, time, this);
    thumbnail_->setAttribute(Qt::WA_TransparentForMouseEvents);
    thumbnail_->setGeometry(rect());
    thumbnail_->show();
    // The new thumbnail child would stack above the marks, so the overlay is raised back on top.
    marks_->raise();
}

void FocusPointPad::showFocus(double zoomLevel, QPointF centre) {
    // An unchanged zoom and centre skip the repaint.
    if (zoomLevel == zoomLevel_ && centre == centre_) return;
    zoomLevel_ = zoomLevel;
    centre_ = centre;
    marks_->update();
}

QRectF FocusPointPad::viewportRect() const {
    // The viewport is the pad's size divided by the zoom level; for example, 300 by 195 at zoom 2
    // gives 150 by 97.5, centred on the indicator.
    const double w = width() / zoomLevel_;
    const double h = height() / zoomLevel_;
    const QPointF c = indicatorCentre();
    return {c.x() - w / 2, c.y() - h / 2, w, h};
}

QPointF FocusPointPad::indicatorCentre() const { return {width() * centre_.x(), height() * centre_.y()}; }

void FocusPointPad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, Qt::black);
    // Grey at 30% over the black marks the absence of a still.
    if (!thumbnail_) painter.fillPath(shape, platform::withOpacity(platform::SystemColors(palette()).gray(), 0.3));
}

void FocusPointPad::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (thumbnail_) thumbnail_->setGeometry(rect());
    marks_->setGeometry(rect());
}

void FocusPointPad::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) reportFocus(event->position());
}

void FocusPointPad::mouseMoveEvent(QMouseEvent* event) {
    // buttons() holds the buttons still down during the move, whereas a press checks button(), the
    // one that changed.
    if (event->buttons() & Qt::LeftButton) reportFocus(event->position());
}

void FocusPointPad::reportFocus(QPointF position) {
    // Without a size there is no point of the frame under the pointer.
    if (width() <= 0 || height() <= 0) return;
    // Each coordinate is divided by the pad's length and clamped; for example, on a 300-wide pad x
    // -10 gives 0, x 150 gives 0.5 and x 350 gives 1.
    const auto fraction = [](double value, double length) { return std::max(0.0, std::min(value / length, 1.0)); };
    emit focusDragged({fraction(position.x(), width()), fraction(position.y(), height())});
}

}  // namespace kestrova
