#include "settings/elided_path_label.h"

#include "platform/style/system_colors.h"

#include <QPainter>

namespace kestrova {

ElidedPathLabel::ElidedPathLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedPathLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

QString ElidedPathLabel::shownText() const { return fontMetrics().elidedText(text_, Qt::ElideMiddle, width()); }

QSize ElidedPathLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text_) + 2, fontMetrics().height()};
}

QSize ElidedPathLabel::minimumSizeHint() const { return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, fontMetrics().height()}; }

void ElidedPathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(platform::SystemColors(palette()).secondaryLabel());
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, shownText());
}

}  // namespace kestrova
