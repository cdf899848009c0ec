/*
 * Adapts SymbolIcons to QIconEngine: each pixmap request paints the named symbol afresh into a
 * transparent pixmap at the requested device scale, in a colour chosen per icon mode from the
 * stored colour or the application palette.
 */
#include "platform/style/symbol_icon_engine.h"

#include "platform/style/symbol_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace kestrova::platform {

SymbolIconEngine::SymbolIconEngine(QString name, QColor color, double disabledOpacity)
    : name_(std::move(name)), color_(color), disabledOpacity_(disabledOpacity) {}

void SymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    SymbolIcons::draw(*painter, name_, rect, colorFor(mode));
}

QPixmap SymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1);
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
    // The pixmap holds size × scale pixels but reports its logical size through the device pixel
    // ratio, so painting the logical rect fills it.
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}

QIconEngine* SymbolIconEngine::clone() const { return new SymbolIconEngine(name_, color_, disabledOpacity_); }

QString SymbolIconEngine::key() const { return QStringLiteral("kestrova.symbol"); }

QString SymbolIconEngine::iconName() { return name_; }

bool SymbolIconEngine::isNull() { return name_.isEmpty(); }

QColor SymbolIconEngine::colorFor(QIcon::Mode mode) const {
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled: {
        // With no colour given, a disabled icon takes the palette's disabled text colour;
        // otherwise the given colour's alpha is multiplied by disabledOpacity.
        if (!color_.isValid()) return palette.color(QPalette::Disabled, QPalette::WindowText);
        QColor dimmed = color_;
        dimmed.setAlphaF(float(color_.alphaF() * disabledOpacity_));
        return dimmed;
    }
    case QIcon::Selected:
        // Selected takes the highlighted text colour even when a colour was given.
        return palette.color(QPalette::HighlightedText);
    case QIcon::Normal:
    case QIcon::Active:
        break;
    }
    return color_.isValid() ? color_ : palette.color(QPalette::WindowText);
}

}  // namespace kestrova::platform
