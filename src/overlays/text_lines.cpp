/*
 * Breaks a text into display lines and draws them. The constructor splits the text at its line
 * breaks, wraps each paragraph to the width with QTextLayout, cuts the list to the line limit with
 * an ellipsis on the last line kept, and measures every line once. paint reuses those stored lines
 * and widths, so a block is built once and can be drawn many times. With fixed digits, advance and
 * paint both place each ASCII digit in one shared cell, so measured and drawn widths agree.
 * fittingFontSize builds one-line blocks at shrinking sizes, and leadingGraphemes cuts a text
 * after whole user-perceived characters.
 */
#include "overlays/text_lines.h"

#include "overlays/graphemes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {

namespace {

// One line of a wrapped text: its characters (with the spaces it ends on)
// and what follows it to the text's end, its line breaks as spaces.
struct WrappedLine {
    QString text;
    QString rest;
};

// `paragraphs` broken into lines no wider than `width`.
std::vector<WrappedLine> wrapped(const QStringList& paragraphs, const QFont& font, const QPaintDevice& device,
                                 double width) {
    std::vector<WrappedLine> lines;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString& paragraph = paragraphs[i];
        // The later paragraphs joined by spaces, so a line's rest runs on past its own paragraph:
        // for {"one", "two three"} the line "one" gets the rest "one two three".
        const QString following = QStringList(paragraphs.mid(i + 1)).join(QChar(u' '));
        const auto add = [&](qsizetype start, qsizetype length) {
            // The rest is this paragraph from the line's start, plus a space and the later
            // paragraphs when anything follows.
            const QString rest = paragraph.mid(start) + (following.isEmpty() ? QString() : u' ' + following);
            lines.push_back({paragraph.mid(start, length), rest});
        };
        // An empty paragraph still yields one empty line, so a blank line keeps its height.
        // Without a finite width, the whole paragraph is one line and no layout is run.
        if (paragraph.isEmpty() || !std::isfinite(width)) {
            add(0, paragraph.size());
            continue;
        }
        QTextLayout layout(paragraph, font, &device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A negative width is treated as 0.
            line.setLineWidth(std::max(width, 0.0));
            // textStart and textLength index into the paragraph, and the line keeps the spaces it
            // ends on.
            add(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString withoutTrailingSpaces(QString line) {
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    return line;
}

}  // namespace

TextLines::TextLines(const QString& text, const QFont& font, const QPaintDevice& device, int maximumLines,
                     double maximumWidth, Digits digits)
    : font_(font) {
    // The alternation tries "\r\n" first, so a CRLF pair counts as one break and not as two.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    const QFontMetricsF metrics(font_, &device);
    // The ten digits are measured on this device. A cell is set to the widest advance only when
    // the advances differ by more than 0.001; otherwise the font's figures are already uniform and
    // digitCell_ stays 0.
    if (digits == Digits::fixedWidth) {
        double narrowest = std::numeric_limits<double>::infinity();
        double widest = 0;
        for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
            const double width = metrics.horizontalAdvance(QChar(digit));
            narrowest = std::min(narrowest, width);
            widest = std::max(widest, width);
        }
        if (widest - narrowest > 0.001) digitCell_ = widest;
    }
    std::vector<WrappedLine> lines = wrapped(text.split(lineBreak), font_, device, maximumWidth);
    // A limit below 1 still keeps one line.
    const size_t limit = size_t(std::max(maximumLines, 1));
    if (lines.size() > limit) {
        // The last line shows what fits of the rest; when all of it would
        // fit (only line breaks were cut) it still ends with an ellipsis.
        const WrappedLine& last = lines[limit - 1];
        // With no width limit, 1e7 acts as a width that any line fits.
        const double width = std::isfinite(maximumWidth) ? std::max(maximumWidth, 0.0) : 1e7;
        QString shown = metrics.elidedText(last.rest, Qt::ElideRight, width);
        // elidedText hands back the rest unchanged when it fits, which would hide that lines were
        // cut. The line's own text then gets the ellipsis instead: "Save\nQuit" with one line
        // allowed shows "Save…".
        if (shown == last.rest) {
            shown = metrics.elidedText(withoutTrailingSpaces(last.text) + QChar(0x2026), Qt::ElideRight, width);
        }
        lines.resize(limit);
        lines.back().text = shown;
    }
    ascent_ = metrics.ascent();
    lineHeight_ = metrics.height();
    double width = 0;
    for (const WrappedLine& line : lines) {
        // Trailing spaces are dropped here, so stored widths and centring ignore them.
        lines_ << withoutTrailingSpaces(line.text);
        widths_.push_back(advance(lines_.back(), metrics));
        width = std::max(width, widths_.back());
    }
    // The block is as wide as its widest line and as tall as one line height per line.
    size_ = QSizeF(width, lineHeight_ * double(lines_.size()));
}

void TextLines::paint(QPainter& painter, QPointF topLeft, const QColor& color, bool centred) const {
    painter.save();
    painter.setFont(font_);
    painter.setPen(color);
    const QFontMetricsF metrics(font_, painter.device());
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        // Centring shifts a line by half of the block width it leaves free.
        const double indent = centred ? (size_.width() - widths_[size_t(i)]) / 2 : 0;
        // The baseline of line i is one ascent below the top plus i line heights.
        QPointF pen(topLeft.x() + indent, topLeft.y() + ascent_ + lineHeight_ * double(i));
        if (digitCell_ <= 0) {
            painter.drawText(pen, lines_[i]);
            continue;
        }
        // Runs of other characters as they are; each digit in its cell.
        const QString& line = lines_[i];
        qsizetype runStart = 0;
        // Draws the pending run of non-digits, from runStart up to `end`, and moves the pen past
        // it.
        const auto drawRun = [&](qsizetype end) {
            const QString run = line.mid(runStart, end - runStart);
            painter.drawText(pen, run);
            pen.rx() += metrics.horizontalAdvance(run);
        };
        for (qsizetype k = 0; k < line.size(); ++k) {
            if (!isAsciiDigit(line[k])) continue;
            drawRun(k);
            const double own = metrics.horizontalAdvance(line[k]);
            // A digit is centred in its cell: with a cell of 10 and a digit advance of 8, it is
            // drawn 1 unit in.
            painter.drawText(pen + QPointF((digitCell_ - own) / 2, 0), QString(line[k]));
            pen.rx() += digitCell_;
            runStart = k + 1;
        }
        // Draws the run after the last digit, which may be empty.
        drawRun(line.size());
    }
    painter.restore();
}

double TextLines::advance(const QString& line, const QFontMetricsF& metrics) const {
    double width = metrics.horizontalAdvance(line);
    if (digitCell_ <= 0) return width;
    for (const QChar c : line) {
        // Each digit adds the gap between its cell and its own advance, matching where paint
        // places it.
        if (isAsciiDigit(c)) width += digitCell_ - metrics.horizontalAdvance(c);
    }
    return width;
}

QString leadingGraphemes(const QString& text, int count) {
    const std::vector<qsizetype> starts = overlay_detail::graphemeStarts(text);
    // A negative count, or a count at least as large as the list graphemeStarts returns, gives the
    // whole text. Otherwise the text is cut at the offset at position `count`.
    if (count < 0 || size_t(count) >= starts.size()) return text;
    return text.left(starts[size_t(count)]);
}

double fittingFontSize(const QString& text, const std::function<QFont(double)>& fontAt, double size,
                       double minimumFactor, double width, const QPaintDevice& device, TextLines::Digits digits) {
    const double smallest = minimumFactor * size;
    double fitting = size;
    // Glyph widths follow the size only nearly in proportion: a second look
    // settles the last fraction of a pixel.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The width is measured as a single line with no width limit.
        const double natural = TextLines(text, fontAt(fitting), device, 1, TextLines::noWidthLimit, digits).size().width();
        if (natural <= width || fitting <= smallest) break;
        // Assumes width scales with size: size 20, natural width 120 and space 100 give 16.67,
        // never below the smallest allowed. After the third attempt, the new size is returned
        // without being measured again.
        fitting = std::max(fitting * width / natural, smallest);
    }
    return fitting;
}

}  // namespace kestrova
