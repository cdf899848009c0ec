#pragma once

#include <QAbstractButton>

namespace kestrova {

// A tile that offers one ready-made style: a symbol above a caption, centred,
// on the window background at 70 % opacity inside a rounded rectangle with a
// hairline outline. It stretches to the width it is given.
class StyleTile : public QAbstractButton {
    Q_OBJECT
public:
    StyleTile(const QString& symbol, const QString& title, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Geometry of the look.
    static constexpr double cornerRadius = 10;
    static constexpr int symbolSize = 16;
    static constexpr int verticalPadding = 10;
    static constexpr int spacing = 6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

}  // namespace kestrova
