#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

namespace kestrova {

// One platform symbol ("checkmark.circle", "gearshape.2", ...) in one colour,
// in a square of the given size. The drawing is kept until the symbol, its
// colour or the screen's pixel ratio changes.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString name, int size, QWidget* parent = nullptr);

    const QString& symbol() const { return name_; }
    void setSymbol(const QString& name);
    void setColor(const QColor& color);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QColor color_;
    QImage drawn_;
};

// A title with a symbol before it, in one font and one colour.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, const QString& text, const QFont& font, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    SymbolView* symbolView() const { return symbol_; }
    QLabel* label() const { return label_; }
    void setColor(const QColor& color);

private:
    SymbolView* symbol_;
    QLabel* label_;
};

// Sets the text colour of `label` (its window-text colour), keeping the rest
// of the palette it inherits.
void setTextColor(QLabel* label, const QColor& color);

}  // namespace kestrova
