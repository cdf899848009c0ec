/*
 * Draws a named platform symbol as a cached image in a fixed square widget, and pairs it with a
 * text label in a row layout. SymbolView asks platform::SymbolIcons for a new image only when the
 * cached one is empty or no longer matches the widget's pixel size or device pixel ratio.
 * setSymbol and setColor clear that cache and schedule a repaint. SymbolLabel sizes the symbol
 * square and the gap from its font's line height and sends one colour to both parts.
 */
#include "settings/symbol_label.h"

#include "platform/style/symbol_icons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace kestrova {

SymbolView::SymbolView(QString name, int size, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
    setFixedSize(size, size);
    // Clicks and hovers pass through to whatever lies under the symbol.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString& name) {
    if (name == name_) return;
    name_ = name;
    drawn_ = {};
    update();
}

void SymbolView::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    drawn_ = {};
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    if (name_.isEmpty()) return;
    const double ratio = devicePixelRatioF();
    // The image is sized in device pixels: a 16-pixel square at ratio 2 asks for 32 pixels, and at
    // ratio 1.5 for ceil(24) = 24.
    const int pixels = int(std::ceil(std::min(width(), height()) * ratio));
    // The setters empty drawn_, giving it width 0, which always fails this check and forces a
    // fresh image.
    if (drawn_.width() != pixels || drawn_.devicePixelRatio() != ratio) {
        drawn_ = platform::SymbolIcons::image(name_, pixels, color_);
        drawn_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    const QSizeF size = drawn_.deviceIndependentSize();
    // Centres the image, whose device-independent size can differ slightly from the widget after
    // the rounding up.
    painter.drawImage(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), drawn_);
}

SymbolLabel::SymbolLabel(const QString& symbol, const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With a 15-pixel line height the gap is 5 pixels and the symbol a 15-by-15 square.
    layout->setSpacing(QFontMetrics(font).height() / 3);
    symbol_ = new SymbolView(symbol, QFontMetrics(font).height());
    label_ = new QLabel(text);
    label_->setFont(font);
    label_->setTextFormat(Qt::PlainText);
    layout->addWidget(symbol_, 0, Qt::AlignVCenter);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
}

QString SymbolLabel::text() const { return label_->text(); }
void SymbolLabel::setText(const QString& text) { label_->setText(text); }

void SymbolLabel::setColor(const QColor& color) {
    symbol_->setColor(color);
    setTextColor(label_, color);
}

void setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    // Leaves the palette alone when the colour already matches, so no palette change is triggered.
    if (palette.color(QPalette::WindowText) == color) return;
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

}  // namespace kestrova
