#pragma once

#include <QColor>
#include <QIconEngine>
#include <QString>

namespace kestrova::platform {

// The engine behind SymbolIcons::icon: draws the symbol fresh at every size,
// coloured for the icon's mode. Internal to the style library.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor color, double disabledOpacity);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QString iconName() override;
    bool isNull() override;

private:
    QColor colorFor(QIcon::Mode mode) const;

    QString name_;
    QColor color_;
    double disabledOpacity_;
};

}  // namespace kestrova::platform
