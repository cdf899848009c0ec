/*
 * Draws one option button for a canvas content mode: a glyph on the left, a title over a caption
 * in the middle, and a check circle on the right, tinted with the accent colour while chosen. The
 * title and caption come from static switches and also become the button's text and tool tip. The
 * chosen state is a separate flag that the owner sets through setChosen, distinct from
 * QAbstractButton's own checked state. sizeHint and paintEvent measure the same two fonts with the
 * same 2-point gap, so the height requested fits the text that gets painted.
 */
#include "editor/panels/content_mode_option_button.h"

#include "editor/panels/aspect_ratio_glyphs.h"
#include "overlays/continuous_rounded_rect.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrova {

namespace {

// Paddings, the gap after the glyph, and the check symbol's side, in points.
constexpr double kHorizontalPadding = 10;
constexpr double kVerticalPadding = 8;
constexpr double kSpacing = 10;
constexpr double kCheckSize = 15;

QFont titleFont() { return platform::systemFont(12, QFont::DemiBold); }
QFont captionFont() { return platform::systemFont(10); }

}  // namespace

ContentModeOptionButton::ContentModeOptionButton(CanvasContentModeSetting mode, QWidget* parent)
    : QAbstractButton(parent), mode_(mode) {
    // The title is stored as the button's text, which paintEvent reads back.
    setText(title(mode));
    setToolTip(caption(mode));
    // The button takes focus by Tab only, not by click.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ContentModeOptionButton::title(CanvasContentModeSetting mode) {
    switch (mode) {
    case CanvasContentModeSetting::fit: return QStringLiteral("Fit");
    case CanvasContentModeSetting::fill: return QStringLiteral("Fill");
    case CanvasContentModeSetting::manualCrop: return QStringLiteral("Manual Crop");
    }
    // A value not listed above gives an empty title; caption below does the same.
    return {};
}

QString ContentModeOptionButton::caption(CanvasContentModeSetting mode) {
    switch (mode) {
    case CanvasContentModeSetting::fit: return QStringLiteral("Show the full recording.");
    case CanvasContentModeSetting::fill: return QStringLiteral("Auto-crop edges to fill.");
    case CanvasContentModeSetting::manualCrop: return QStringLiteral("Choose the visible area.");
    }
    return {};
}

void ContentModeOptionButton::setChosen(bool chosen) {
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    update();
}

QSize ContentModeOptionButton::sizeHint() const {
    // Height of the text stack: title line, 2-point gap, caption line. With lines of 15 and 13
    // that is 30; the taller of this and the glyph, plus 8 above and 8 below, gives the hint.
    const double text = QFontMetricsF(titleFont()).height() + 2 + QFontMetricsF(captionFont()).height();
    const double content = std::max(contentModeGlyphSize.height(), text);
    return {260, int(std::ceil(content + 2 * kVerticalPadding))};
}

// The button may narrow to 120 but never below its preferred height.
QSize ContentModeOptionButton::minimumSizeHint() const { return {120, sizeHint().height()}; }

void ContentModeOptionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SystemColors colors(palette());
    const QColor accent = colors.accent();
    // The half-point inset keeps the 1-point outline inside the widget's pixels.
    const QPainterPath shape = continuousRoundedRectPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8);
    painter.fillPath(shape, chosen_ ? platform::withOpacity(accent, 0.13) : platform::withOpacity(colors.label(), 0.045));
    painter.strokePath(shape, QPen(chosen_ ? platform::withOpacity(accent, 0.45)
                                           : platform::withOpacity(colors.label(), 0.08), 1));

    const double midY = height() / 2.0;
    const QRectF glyph(kHorizontalPadding, midY - contentModeGlyphSize.height() / 2, contentModeGlyphSize.width(),
                       contentModeGlyphSize.height());
    paintContentModeGlyph(painter, glyph, mode_);

    // The check sits 10 points from the right edge: at width 120 it starts at 95.
    const QRectF check(width() - kHorizontalPadding - kCheckSize, midY - kCheckSize / 2, kCheckSize, kCheckSize);
    platform::SymbolIcons::draw(painter, chosen_ ? u"checkmark.circle.fill" : u"circle", check,
                                chosen_ ? accent : platform::withOpacity(colors.secondaryLabel(), 0.55));

    const double textLeft = glyph.right() + kSpacing;
    // The text runs from 10 past the glyph to 8 short of the check. On very narrow buttons the
    // width is floored at 1 so it stays positive.
    const double textWidth = std::max(check.left() - 8 - textLeft, 1.0);
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF captionMetrics(captionFont());
    // The title and caption stack is centred vertically on the button's middle line.
    const double textTop = midY - (titleMetrics.height() + 2 + captionMetrics.height()) / 2;
    painter.setFont(titleFont());
    painter.setPen(colors.label());
    // The title is drawn unelided; only the caption below is cut with an ellipsis to fit
    // textWidth.
    painter.drawText(QRectF(textLeft, textTop, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    painter.setFont(captionFont());
    painter.setPen(colors.secondaryLabel());
    painter.drawText(QRectF(textLeft, textTop + titleMetrics.height() + 2, textWidth, captionMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     captionMetrics.elidedText(caption(mode_), Qt::ElideRight, textWidth));
}

}  // namespace kestrova
