/*
 * Paints the fullscreen exit button as a translucent disc with a white cross, fixed at diameter
 * square. Clicks and signals are handled by the QAbstractButton base.
 */
#include "editor/window/fullscreen_exit_button.h"

#include "platform/style/symbol_icons.h"

#include <QPainter>

namespace kestrova {

FullscreenExitButton::FullscreenExitButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("exitFullscreenButton"));
    setToolTip(QStringLiteral("Exit Fullscreen Preview (Esc)"));
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
}

void FullscreenExitButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the 1-point ring stroke wholly inside the widget, so its edges
    // are not clipped.
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.45f));
    painter.drawEllipse(disc);
    // The cross at the size of a 13-point semibold glyph.
    const double glyph = 11;
    // The cross is drawn in an 11-point square centred on the disc.
    platform::SymbolIcons::draw(painter, QStringLiteral("xmark"),
                                QRectF(disc.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), Qt::white);
}

}  // namespace kestrova
