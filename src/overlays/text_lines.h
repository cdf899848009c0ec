#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <limits>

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
class TextLines {
public:
    static constexpr int noLineLimit = std::numeric_limits<int>::max();
    static constexpr double noWidthLimit = std::numeric_limits<double>::infinity();

    TextLines(const QString& text, const QFont& font, const QPaintDevice& device, int maximumLines = 1,
              double maximumWidth = noWidthLimit);

    QSizeF size() const { return size_; }
    // The first line's baseline below the block's top.
    double ascent() const { return ascent_; }
    const QFont& font() const { return font_; }

    // Draws the block with its top-left corner at `topLeft`, each line to the
    // left (or, with `centred`, centred in the block).
    void paint(QPainter& painter, QPointF topLeft, const QColor& color, bool centred = false) const;

private:
    QFont font_;
    QStringList lines_;
    std::vector<double> widths_;
    double ascent_ = 0;
    double lineHeight_ = 0;
    QSizeF size_;
};

// The first `count` user-perceived characters of `text` (an emoji or a
// letter with its accents counts as one).
QString leadingGraphemes(const QString& text, int count);

}  // namespace kestrova
