/*
 * Shows one line of text, elided in the middle to the widget's current width each time it paints.
 * setText ignores unchanged text; otherwise it updates the accessible name, asks the layout to
 * recompute geometry and repaints.
 */
#include "editor/panels/middle_elided_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace kestrova {

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QWidget(parent) {
    // The Ignored horizontal policy lets a layout make the label narrower than its full text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void MiddleElidedLabel::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

// Elides against the full widget width, with no margins.
QString MiddleElidedLabel::shownText() const { return fontMetrics().elidedText(text_, Qt::ElideMiddle, width()); }

QSize MiddleElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void MiddleElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

}  // namespace kestrova
