#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace kestrova {

// The glass of the liquid lens: contact shadow, outer glow, inner rim light
// and shade, specular bloom, rim lines and glint, drawn about a centre. The
// rim light and shade blend (screen, multiply) with what lies beneath.
struct LiquidLensChromeView {
    double diameter = 0;
    QColor glowAccent;
    QColor aquaTint;
    QColor shadowColor;

    // The lens colours of the presentation cursors.
    static QColor lensGlowAccent();
    static QColor lensAquaTint();
    static QColor lensShadowColor();

    void paint(QPainter& painter, QPointF centre) const;

private:
    void paintBelowBlends(QPainter& painter) const;
    void paintBlends(QPainter& painter, QPointF centre) const;
    void paintAboveBlends(QPainter& painter) const;
};

}  // namespace kestrova
