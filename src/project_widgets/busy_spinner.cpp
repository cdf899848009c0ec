/*
 * Draws an arc that a timer steps around a faint ring. The timer runs only while the widget is
 * shown, and each tick advances step_ and repaints. The ring is kept as a pixmap and redrawn only
 * when the pixel ratio or the text colour changes.
 */
#include "project_widgets/busy_spinner.h"

#include "platform/style/system_colors.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int kTurnMilliseconds = 1000;
constexpr int kStepsPerTurn = 30;

}  // namespace

BusySpinner::BusySpinner(int size, QWidget* parent) : QWidget(parent), turn_(new QTimer(this)) {
    setFixedSize(size, size);
    // Integer division gives a 33 ms tick, so a full turn takes 990 ms.
    turn_->setInterval(kTurnMilliseconds / kStepsPerTurn);
    connect(turn_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kStepsPerTurn;
        update();
    });
}

// The pen is at least 1.5 pixels wide, otherwise an eighth of the width: a 30-pixel spinner draws
// 3.75 pixels wide.
double BusySpinner::penWidth() const { return std::max(1.5, width() / 8.0); }

QRectF BusySpinner::ring() const {
    const double pen = penWidth();
    // The rectangle is inset by half the pen on every side, so the stroke, which is centred on the
    // ellipse, stays inside the widget.
    return QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
}

const QPixmap& BusySpinner::track(const QColor& text) {
    const double ratio = devicePixelRatioF();
    if (!track_.isNull() && track_.devicePixelRatio() == ratio && trackText_ == text) return track_;
    trackText_ = text;
    track_ = QPixmap(size() * ratio);
    track_.setDevicePixelRatio(ratio);
    track_.fill(Qt::transparent);
    QPainter painter(&track_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(platform::withOpacity(text, 0.2), penWidth()));
    painter.drawEllipse(ring());
    return track_;
}

void BusySpinner::paintEvent(QPaintEvent*) {
    const QColor text = palette().color(QPalette::WindowText);
    QPainter painter(this);
    painter.drawPixmap(0, 0, track(text));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(text, penWidth(), Qt::SolidLine, Qt::RoundCap));
    // Qt angles are sixteenths of a degree and positive counterclockwise, so the negative offset
    // turns clockwise. Step 15 gives -2880, which is half a turn from twelve o'clock.
    const int start = -step_ * 360 * 16 / kStepsPerTurn;
    painter.drawArc(ring(), 90 * 16 + start, -100 * 16);
}

void BusySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    turn_->start();
}

void BusySpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    turn_->stop();
}

}  // namespace kestrova
