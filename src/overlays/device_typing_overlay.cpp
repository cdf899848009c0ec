/*
 * Draws the typing bubble: a dark rounded box holding up to three lines of white text followed by
 * a blinking caret, placed beside the anchor point and kept inside the frame. The bubble's
 * position comes from estimatedBubbleSize, a rough guess from grapheme and line counts, while
 * paint lays the text out with BubbleText and sizes the drawn bubble to the laid-out content.
 * Every length is in nominal points, multiplied by scale(), which clamps the content scale. paint
 * draws into an offscreen layer so the shadow is cast by the finished bubble, then composites the
 * shadow and the bubble onto the painter.
 */
#include "overlays/device_typing_overlay.h"

#include "overlays/continuous_rounded_rect.h"
#include "overlays/graphemes.h"
#include "overlays/offscreen_layer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrova {
namespace {

// The bubble in nominal points; the painter scales it by the content scale.
constexpr double fontSize = 15;
constexpr int maximumLines = 3;
constexpr double caretSpacing = 3;
constexpr double caretHeight = 18;
// The caret's foot sits this far below the last baseline.
constexpr double caretDrop = 2;
constexpr double horizontalPadding = 12;
constexpr double verticalPadding = 8;
constexpr double cornerRadius = 11;
constexpr double shadowRadius = 8;
constexpr double shadowDrop = 4;
constexpr double caretBlinkRate = 2.4;  // phases per second: on, dim, on...

// One font serves both the layout and the elision, so both measure glyphs alike.
QFont bubbleFont() {
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(fontSize));
    font.setWeight(QFont::DemiBold);
    return font;
}

// The typed text laid out in lines of at most `width`, no more than three; a
// longer text ends its third line with an ellipsis.
class BubbleText {
public:
    // Every line-break style becomes a LineSeparator, where QTextLayout breaks lines. If the text
    // needs more than three lines, everything from the third line's start is joined into one line,
    // elided to the width and laid out again. For example, with five lines the first two stay and
    // the third holds the rest ending in an ellipsis.
    BubbleText(const QString& text, double width) : width_(width) {
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        shown.replace(u'\n', QChar::LineSeparator);
        shown.replace(u'\r', QChar::LineSeparator);
        if (layOut(shown) > maximumLines) {
            const QTextLine third = layout_.lineAt(maximumLines - 1);
            QString rest = shown.mid(third.textStart());
            rest.replace(QChar::LineSeparator, u' ');
            const QString elided = QFontMetricsF(bubbleFont()).elidedText(rest, Qt::ElideRight, width_);
            layOut(shown.left(third.textStart()) + elided);
        }
    }

    void draw(QPainter& painter, QPointF origin) const { layout_.draw(&painter, origin); }
    double width() const { return textWidth_; }
    double height() const { return textHeight_; }
    double lastBaseline() const { return lastBaseline_; }

private:
    // Returns how many lines the whole text needs, but positions and measures only the first
    // three. The width, height and last baseline fields are reset and refilled on each call.
    int layOut(const QString& text) {
        layout_.clearLayout();
        layout_.setText(text);
        layout_.setFont(bubbleFont());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
        int lines = 0;
        textWidth_ = textHeight_ = lastBaseline_ = 0;
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(width_);
            ++lines;
            // Lines past the third are still created, so the count reveals the overflow, but they
            // add nothing to the measured size.
            if (lines > maximumLines) continue;
            line.setPosition(QPointF(0, textHeight_));
            // The baseline of the last measured line, where the caret stands.
            lastBaseline_ = textHeight_ + line.ascent();
            textHeight_ += line.height();
            textWidth_ = std::max(textWidth_, line.naturalTextWidth());
        }
        layout_.endLayout();
        return lines;
    }

    double width_;
    QTextLayout layout_;
    double textWidth_ = 0;
    double textHeight_ = 0;
    double lastBaseline_ = 0;
};

}  // namespace

DeviceTypingOverlay::DeviceTypingOverlay(QString text, QPointF position, double currentTime, double contentScale,
                                         QSizeF frameSize)
    : text_(std::move(text)),
      position_(position),
      currentTime_(currentTime),
      contentScale_(contentScale),
      frameSize_(frameSize) {}

double DeviceTypingOverlay::scale() const {
    // The negated test also sends NaN to 0.7.
    if (!(contentScale_ >= 0.7)) return 0.7;
    return std::min(contentScale_, 1.8);
}

double DeviceTypingOverlay::maxBubbleWidth() const {
    const double k = scale();
    // The frame width less a 24-point margin, kept within 120...360 points; at scale 1 a 300-wide
    // frame gives 276, a 100-wide one 120.
    return std::min(360 * k, std::max(120 * k, frameSize_.width() - 24 * k));
}

QSizeF DeviceTypingOverlay::estimatedBubbleSize() const {
    const double k = scale();
    const QStringList lines = text_.split(QRegularExpression(QStringLiteral("\r\n|\n|\r|\u2028|\u2029")));
    size_t longest = 0;
    for (const QString& line : lines) longest = std::max(longest, overlay_detail::graphemeStarts(line).size());
    // Width is 8.4 points per grapheme of the longest line plus 42, at least 88 and capped by
    // maxBubbleWidth; height is 22 per line plus 16, within 34...104. At scale 1, one 10-grapheme
    // line gives 126 × 38.
    const double width = std::min(std::max(double(longest) * 8.4 * k + 42 * k, 88 * k), maxBubbleWidth());
    const double height = std::min(std::max(double(std::max<qsizetype>(lines.size(), 1)) * 22 * k + 16 * k, 34 * k), 104 * k);
    return {width, height};
}

QPointF DeviceTypingOverlay::bubbleCenter() const {
    const double k = scale();
    const QSizeF size = estimatedBubbleSize();
    const double w = size.width();
    const double h = size.height();
    const double minX = w / 2 + 12 * k;
    const double minY = h / 2 + 12 * k;
    // The bubble's left edge sits 18 points right of the anchor and its bottom 30 points above it.
    // std::max keeps each upper bound at or above its lower bound, so in a frame too small for the
    // bubble, clamp stays valid and the bubble sticks to the left or top margin.
    const double x = std::clamp(position_.x() + 18 * k + w / 2, minX, std::max(frameSize_.width() - w / 2 - 12 * k, minX));
    const double y = std::clamp(position_.y() - 30 * k - h / 2, minY, std::max(frameSize_.height() - h / 2 - 12 * k, minY));
    return {x, y};
}

void DeviceTypingOverlay::paint(QPainter& painter) const {
    const double k = scale();
    // The painter later scales by k, so dividing by k keeps the caret at least 1.5 and the border
    // at least 1 unit on the device.
    const double caretWidth = std::max(2.0, 1.5 / k);
    const double borderWidth = std::max(1.1, 1 / k);
    const double maxWidth = maxBubbleWidth() / k;
    // The wrap width leaves room for the padding on both sides and the caret, and is at least 1.
    const BubbleText text(text_, std::max(maxWidth - 2 * horizontalPadding - caretSpacing - caretWidth, 1.0));

    // A row aligned on the last baseline: the caret's foot sits on it.
    const double baseline = text.lastBaseline();
    // rowTop goes negative when the caret rises above the text: for empty text the baseline is 0,
    // so rowTop is -18.
    const double rowTop = std::min(0.0, baseline - caretHeight);
    const double rowBottom = std::max(text.height(), baseline);
    const double rowWidth = text.width() + caretSpacing + caretWidth;
    // The width stays within the maximum even though the caret was added.
    const QSizeF bubble(std::min(rowWidth + 2 * horizontalPadding, maxWidth), rowBottom - rowTop + 2 * verticalPadding);
    // Centred on the origin, so translating to bubbleCenter places it.
    const QRectF bubbleRect(-bubble.width() / 2, -bubble.height() / 2, bubble.width(), bubble.height());
    // Shifting down by -rowTop puts the caret's top, not the text's, at the vertical padding.
    const QPointF rowOrigin = bubbleRect.topLeft() + QPointF(horizontalPadding, verticalPadding - rowTop);

    painter.save();
    painter.translate(bubbleCenter());
    painter.scale(k, k);
    // The layer's margin holds the shadow's reach: 1.5 blur radii plus the drop.
    overlay_detail::OffscreenLayer layer(painter, bubbleRect, 1.5 * shadowRadius + shadowDrop);
    QPainter& p = layer.painter();
    const QPainterPath outline = continuousRoundedRectPath(bubbleRect, cornerRadius);
    p.fillPath(outline, QColor::fromRgbF(0, 0, 0, 0.74f));
    p.strokePath(outline, QPen(QColor::fromRgbF(1, 1, 1, 0.18f), borderWidth));
    p.setPen(Qt::white);
    text.draw(p, rowOrigin);
    // Even phases of floor(time × 2.4) draw the caret fully and odd ones dim: at 0.5 s the phase
    // is 1, so it is dim.
    const bool caretOn = int(std::floor(currentTime_ * caretBlinkRate)) % 2 == 0;
    p.fillRect(QRectF(rowOrigin.x() + text.width() + caretSpacing, rowOrigin.y() + baseline - caretHeight + caretDrop,
                      caretWidth, caretHeight),
               QColor::fromRgbF(1, 1, 1, caretOn ? 1.0f : 0.18f));
    // The shadow goes onto the main painter before the layer, so it lies beneath the bubble.
    layer.drawShadow(painter, QColor::fromRgbF(0, 0, 0, 0.28f), shadowRadius, QPointF(0, shadowDrop));
    layer.drawOnto(painter);
    painter.restore();
}

}  // namespace kestrova
