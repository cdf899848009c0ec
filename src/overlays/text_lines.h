#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

class QFontMetricsF;
class QPainter;
class QPaintDevice;

namespace kestrova {

// A few lines of plain text in one font, laid out for one device: the text's
// own line breaks start new lines, and a line wider than `maximumWidth` wraps
// at a word (within a word when one alone is too wide). A text with more
// lines than allowed keeps what fits of the rest on its last line and ends it
// with an ellipsis. Without a maximum width every line keeps its natural
// width. Drawn glyph for glyph, never read as markup, so "<img src=...>"
// shows as typed.
//
// With fixed digits every digit takes the same width, so a number keeps its
// width as it counts: the font's own figures when they are all of one width,
// else each digit centred in a cell of the widest digit's advance.
class TextLines {
public:
    static constexpr int noLineLimit = std::numeric_limits<int>::max();
    static constexpr double noWidthLimit = std::numeric_limits<double>::infinity();
    enum class Digits { proportional, fixedWidth };

    TextLines(const QString& text, const QFont& font, const QPaintDevice& device, int maximumLines = 1,
              double maximumWidth = noWidthLimit, Digits digits = Digits::proportional);

    QSizeF size() const { return size_; }
    // The first line's baseline below the block's top.
    double ascent() const { return ascent_; }
    const QFont& font() const { return font_; }

    // Draws the block with its top-left corner at `topLeft`, each line to the
    // left (or, with `centred`, centred in the block).
    void paint(QPainter& painter, QPointF topLeft, const QColor& color, bool centred = false) const;

private:
    // A line's advance, its digits in their cells.
    double advance(const QString& line, const QFontMetricsF& metrics) const;

    QFont font_;
    // The width of a digit's cell, or 0 when digits keep their own advances.
    double digitCell_ = 0;
    QStringList lines_;
    std::vector<double> widths_;
    double ascent_ = 0;
    double lineHeight_ = 0;
    QSizeF size_;
};

// The font size, from `size` down to no less than `minimumFactor` × `size`,
// at which `text` in `fontAt` of that size fits on one line `width` wide: the
// largest that fits, or the smallest allowed.
double fittingFontSize(const QString& text, const std::function<QFont(double)>& fontAt, double size,
                       double minimumFactor, double width, const QPaintDevice& device,
                       TextLines::Digits digits = TextLines::Digits::proportional);

// The first `count` user-perceived characters of `text` (an emoji or a
// letter with its accents counts as one).
QString leadingGraphemes(const QString& text, int count);

}  // namespace kestrova
