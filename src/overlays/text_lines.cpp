#include "overlays/text_lines.h"

#include "overlays/graphemes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace kestrova {

TextLines::TextLines(const QString& text, const QFont& font, const QPaintDevice& device, int maximumLines)
    : font_(font) {
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    lines_ = text.split(lineBreak);
    const int limit = std::max(maximumLines, 1);
    if (lines_.size() > limit) {
        lines_.resize(limit);
        lines_.back() += QChar(0x2026);
    }
    const QFontMetricsF metrics(font_, &device);
    ascent_ = metrics.ascent();
    lineHeight_ = metrics.height();
    double width = 0;
    for (const QString& line : lines_) {
        widths_.push_back(metrics.horizontalAdvance(line));
        width = std::max(width, widths_.back());
    }
    size_ = QSizeF(width, lineHeight_ * double(lines_.size()));
}

void TextLines::paint(QPainter& painter, QPointF topLeft, const QColor& color, bool centred) const {
    painter.save();
    painter.setFont(font_);
    painter.setPen(color);
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const double indent = centred ? (size_.width() - widths_[size_t(i)]) / 2 : 0;
        painter.drawText(QPointF(topLeft.x() + indent, topLeft.y() + ascent_ + lineHeight_ * double(i)), lines_[i]);
    }
    painter.restore();
}

QString leadingGraphemes(const QString& text, int count) {
    const std::vector<qsizetype> starts = overlay_detail::graphemeStarts(text);
    if (count < 0 || size_t(count) >= starts.size()) return text;
    return text.left(starts[size_t(count)]);
}

}  // namespace kestrova
