/*
 * Paints one line of text and computes its middle-elided form at paint time, from the current
 * width and font, so a resize needs no stored state.
 */
#include "project_widgets/middle_elided_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace kestrova {

MiddleElidedLabel::MiddleElidedLabel(Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), alignment_(alignment) {
    // The fixed vertical policy keeps the height at one text line.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MiddleElidedLabel::setText(const QString& text) {
    // Setting an unchanged text skips the relayout and the repaint.
    if (text_ == text) return;
    text_ = text;
    updateGeometry();
    update();
}

QString MiddleElidedLabel::shownText() const { return fontMetrics().elidedText(text_, Qt::ElideMiddle, width()); }

QSize MiddleElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text_) + 2, fontMetrics().height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const {
    // The minimum width is three ellipsis widths, however long the text is.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, fontMetrics().height()};
}

void MiddleElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), alignment_ | Qt::AlignVCenter, shownText());
}

}  // namespace kestrova
