/*
 * Lays a picture of a widget's former look over that widget and fades it out. The constructor
 * makes the fade a child of the covered widget and filters that widget's resizes so the fade keeps
 * covering it. fadeFrom starts each fade at opacity 1. Each value change repaints the fade until
 * the value reaches 0, when it hides and drops the picture.
 */
#include "editor/window/layout_cross_fade.h"

#include <QEvent>
#include <QPainter>

namespace kestrova {

LayoutCrossFade::LayoutCrossFade(QWidget* covered, platform::MotionCurve curve)
    : QWidget(covered), fade_(std::move(curve), 0) {
    setObjectName(QStringLiteral("layoutCrossFade"));
    // Clicks pass through to the widgets beneath while the picture fades.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    covered->installEventFilter(this);
    connect(&fade_, &platform::Motion::valueChanged, this, [this](double opacity) {
        if (opacity <= 0) {
            hide();
            before_ = QPixmap();
        } else {
            update();
        }
    });
}

void LayoutCrossFade::fadeFrom(const QPixmap& before) {
    before_ = before;
    setGeometry(parentWidget()->rect());
    raise();
    show();
    fade_.jumpTo(1);
    fade_.animateTo(0);
}

bool LayoutCrossFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void LayoutCrossFade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(fade_.value());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), before_);
}

}  // namespace kestrova
