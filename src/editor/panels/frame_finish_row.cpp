/*
 * Draws one row of the frame-finish picker, plus the rounded tile background that the device frame
 * pickers share. The row takes its label from the finish's enum text and also uses that text as
 * its accessible name. setSelected repaints only when the state actually changes. sizeHint and
 * paintEvent use the same padding and spacing constants, so the painted row matches its hint: the
 * swatch, then the name elided to the space left, then a check mark while the row is selected.
 */
#include "editor/panels/frame_finish_row.h"

#include "editor/panels/device_frame_glyphs.h"
#include "overlays/continuous_rounded_rect.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrova {

namespace {

// The gap between the swatch and the name, and between the name and the check mark.
constexpr double kSpacing = 8;
constexpr double kCheckmarkSide = 10;

QFont nameFont() { return platform::textStyleFont(platform::TextStyle::caption); }

}  // namespace

void paintDeviceFrameTileBackground(QPainter& painter, const QRectF& bounds, bool isSelected, const QPalette& palette) {
    const platform::SystemColors colors(palette);
    // A stroke is centred on its path, so insetting by half the pen width (1 for the 2-wide chosen
    // outline, 0.5 for the 1-wide one) keeps the whole outline inside the bounds.
    const double inset = isSelected ? 1 : 0.5;
    const QPainterPath shape = continuousRoundedRectPath(bounds.adjusted(inset, inset, -inset, -inset), 8);
    painter.fillPath(shape, isSelected ? platform::withOpacity(colors.accent(), 0.16)
                                       : platform::withOpacity(colors.gray(), 0.08));
    // The unchosen outline's alpha is 255 × 0.06 = 15.3, which rounds to 15.
    painter.strokePath(shape, isSelected ? QPen(colors.accent(), 2) : QPen(QColor(0, 0, 0, int(std::lround(255 * 0.06))), 1));
}

FrameFinishRow::FrameFinishRow(DeviceFrameColor finish, QWidget* parent) : QAbstractButton(parent), finish_(finish) {
    setText(enumText(finish));
    setAccessibleName(text());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FrameFinishRow::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QRectF FrameFinishRow::swatchRect() const {
    // The swatch sits at the left padding and is centred vertically; for example, a row 40 high
    // with a swatch 24 high places it at y 8.
    return {QPointF(horizontalPadding, (height() - frameFinishSwatchSize.height()) / 2), frameFinishSwatchSize};
}

QSize FrameFinishRow::sizeHint() const {
    const QFontMetricsF metrics(nameFont());
    // The content height is whichever is taller, the swatch or one line of the name font.
    const double content = std::max(frameFinishSwatchSize.height(), metrics.height());
    // The width always reserves room for the check mark and a second spacing, so selecting a row
    // never changes its size hint.
    const double width = 2 * horizontalPadding + frameFinishSwatchSize.width() + 2 * kSpacing +
                         metrics.horizontalAdvance(text()) + kCheckmarkSide;
    return {int(std::ceil(width)), int(std::ceil(content + 2 * verticalPadding))};
}

// A minimum width of 10 lets a layout squeeze the row; paintEvent then elides the name to fit.
QSize FrameFinishRow::minimumSizeHint() const { return {10, sizeHint().height()}; }

void FrameFinishRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SystemColors colors(palette());
    paintDeviceFrameTileBackground(painter, QRectF(rect()), selected_, palette());
    const QRectF swatch = swatchRect();
    paintFrameFinishSwatch(painter, swatch.topLeft(), finish_, selected_, palette());

    const double nameLeft = swatch.right() + kSpacing;
    // The name ends before the check mark and its spacing only while the row is selected;
    // otherwise it can run to the right padding.
    const double right = width() - horizontalPadding - (selected_ ? kCheckmarkSide + kSpacing : 0);
    const QFontMetricsF metrics(nameFont());
    painter.setFont(nameFont());
    painter.setPen(colors.label());
    // Clamped to 1 so the text box and the elide width never become zero or negative on a very
    // narrow row.
    const double available = std::max(right - nameLeft, 1.0);
    painter.drawText(QRectF(nameLeft, 0, available, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, available));
    if (selected_) {
        // The check mark is right-aligned inside the padding and centred vertically.
        const QRectF check(width() - horizontalPadding - kCheckmarkSide, (height() - kCheckmarkSide) / 2,
                           kCheckmarkSide, kCheckmarkSide);
        platform::SymbolIcons::draw(painter, u"checkmark", check, colors.accent());
    }
}

}  // namespace kestrova
