#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace kestrova {

// A 36-point square that tells a panel's state at a glance: a symbol in a
// colour, semibold, on a rounded rectangle (corner radius 10) of the same
// colour at 0.16.
class StatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit StatusBadge(QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    const QColor& color() const { return color_; }
    void show(const QString& symbol, const QColor& color);

    static constexpr int side = 36;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor color_;
};

}  // namespace kestrova
