#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;
class QPaintDevice;

namespace kestrova {

// A few lines of plain text in one font, laid out at their natural width for
// one device: the text's own line breaks start new lines, and a text with
// more lines than allowed ends its last one with an ellipsis. Drawn glyph for
// glyph, never read as markup, so "<img src=...>" shows as typed.
class TextLines {
public:
    TextLines(const QString& text, const QFont& font, const QPaintDevice& device, int maximumLines = 1);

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
