/*
 * Lays out and paints the branding badge. layout() measures the resolved caption and brand name in
 * fonts sized from fontSize and the clamped content scale, and records in one Layout the badge's
 * size and where each text, the dot, an optional ring, the shadow and the outline go, all measured
 * from the badge's top-left corner. size() returns that size, and paint() rebuilds the same layout
 * from the painter's device, centres it on the given point and draws back to front. The order is
 * the capsule's shadow and fill (or a single shadow for the whole row when there is no capsule),
 * then ring, dot and texts, then the outline.
 */
#include "overlays/brand_watermark_view.h"

#include "overlays/continuous_rounded_rect.h"
#include "overlays/device_font.h"
#include "overlays/drop_shadow.h"
#include "overlays/text_lines.h"
#include "platform/style/system_colors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>

namespace kestrova {

namespace {

// The accent shared by the status dot, its glow and the badge layout's ring.
const QColor kAccentRed = QColor::fromRgbF(1.0f, 0.13f, 0.10f);
// Compared without regard to case at the start of the brand name; its 14 characters, the trailing
// space included, are what resolvedBrandName cuts off.
const QLatin1String kRecordedWith("recorded with ");

QPainterPath circle(const QRectF& box) {
    QPainterPath path;
    path.addEllipse(box);
    return path;
}

// Both the dot and the ring boxes are built with this, so they share one centre.
QRectF square(QPointF centre, double side) { return {centre.x() - side / 2, centre.y() - side / 2, side, side}; }

}  // namespace

// Where each part of the badge lies, from the badge's top-left corner.
struct BrandWatermarkView::Layout {
    // A measured text with its place and colour; paint draws it only when the optional holding it
    // is set.
    struct Text {
        TextLines lines;
        QPointF topLeft;
        QColor color;
    };
    struct Dot {
        QRectF box;
        QColor color;
        // Left empty in the minimal layout.
        DropShadow glow;
    };

    QSizeF size;
    std::optional<Text> caption;
    std::optional<Text> brand;
    Dot dot;
    // The badge layout's ring about the dot.
    std::optional<QRectF> ring;
    // The stroke width of the ring, which also sets the width of the ring's glow stroke.
    double ringWidth = 0;
    // The capsule behind the badge and compact layouts; the minimal layout
    // shadows its row instead.
    bool capsule = true;
    // When there is a capsule, paint scales this shadow's opacity by the background's alpha.
    DropShadow shadow;
    QColor outline;
    // Set to the clamped content scale in every layout, but drawn only around a capsule.
    double outlineWidth = 0;
};

QString BrandWatermarkView::resolvedCaption() const {
    const QString trimmed = caption.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("RECORDED WITH") : trimmed;
}

QString BrandWatermarkView::resolvedBrandName() const {
    const QString trimmed = brandName.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Kestrova");
    // The name is already trimmed, so it cannot end in a space: a bare "Recorded with" does not
    // match and is kept whole. Whatever follows a matched prefix is therefore never empty, e.g.
    // "RECORDED WITH  Studio" gives "Studio".
    if (trimmed.startsWith(kRecordedWith, Qt::CaseInsensitive)) return trimmed.mid(kRecordedWith.size()).trimmed();
    return trimmed;
}

QString BrandWatermarkView::accessibilityLabel() const { return resolvedCaption() + u' ' + resolvedBrandName(); }

BrandWatermarkView::Layout BrandWatermarkView::layout(const QPaintDevice& device) const {
    const double F = fontSize;
    // Scales below 0.5 are raised, so a contentScale of 0.3 draws hairlines and floors as at 0.5.
    const double s = std::max(contentScale, 0.5);
    Layout layout;
    switch (style) {
    case BrandingWatermarkStyle::badge: {
        // The caption keeps a floor that follows the scale: at F = 24 and s = 1 it is 10.08
        // points, and at F = 12 the 7-point floor wins over 5.04.
        QFont captionFont = systemFont(std::max(0.42 * F, 7 * s), QFont::Bold, FontDesign::standard, device);
        captionFont.setLetterSpacing(QFont::AbsoluteSpacing, std::max(0.055 * F, 0.7 * s));
        TextLines captionText(resolvedCaption(), captionFont, device);
        const double mark = 1.22 * F;
        const double rowSpacing = 0.42 * F;
        const double stackSpacing = std::max(0.08 * F, s);
        const double padH = 0.7 * F;
        const double padV = 0.38 * F;
        const auto brandFont = [&](double size) { return systemFont(size, QFont::Black, FontDesign::rounded, device); };
        // The room left for the brand in the row, with the padding, the mark and the gap taken
        // away. With the default infinite availableWidth the brand keeps its full size, 1.42 × F.
        const double brandRoom = availableWidth - 2 * padH - mark - rowSpacing;
        const double brandSize = fittingFontSize(resolvedBrandName(), brandFont, 1.42 * F, 0.58, brandRoom, device);
        TextLines brandText(resolvedBrandName(), brandFont(brandSize), device);
        // The row is as tall as the taller of the mark and the brand, and the brand is then
        // centred in it vertically.
        const double rowHeight = std::max(mark, brandText.size().height());
        const double rowWidth = mark + rowSpacing + brandText.size().width();
        const double rowTop = padV + captionText.size().height() + stackSpacing;
        const QPointF markCentre(padH + mark / 2, rowTop + rowHeight / 2);
        // The badge is as wide as the wider of the row and the caption, plus padding; at F = 24
        // the padding is 16.8 points on each side and 9.12 on top and bottom.
        layout.size = {2 * padH + std::max(rowWidth, captionText.size().width()),
                       2 * padV + captionText.size().height() + stackSpacing + rowHeight};
        layout.brand = Layout::Text{brandText, {padH + mark + rowSpacing, rowTop + (rowHeight - brandText.size().height()) / 2},
                                    textColor};
        layout.caption = Layout::Text{captionText, {padH, padV}, QColor::fromRgbF(1, 1, 1, 0.58f)};
        // The dot is 0.74 × F across and the ring is the full mark (1.22 × F) about the same
        // centre, so at F = 24 they are 17.76 and 29.28 points. The glow's 0.55 is further
        // multiplied by the fill's 0.92.
        layout.dot = {square(markCentre, 0.74 * F), platform::withOpacity(kAccentRed, 0.92),
                      {kAccentRed, 0.55 * 0.92, 10 * s, {}}};
        layout.ring = square(markCentre, mark);
        layout.ringWidth = std::max(0.08 * F, s);
        layout.shadow = {Qt::black, 0.30, 9 * s, {0, 4 * s}};
        layout.outline = QColor::fromRgbF(1, 1, 1, 0.16f);
        break;
    }
    case BrandingWatermarkStyle::compact: {
        TextLines brandText(resolvedBrandName(), systemFont(1.1 * F, QFont::ExtraBold, FontDesign::rounded, device),
                            device);
        TextLines captionText(resolvedCaption(),
                              systemFont(std::max(0.46 * F, 8 * s), QFont::Bold, FontDesign::standard, device), device);
        // The dot is 0.74 × 0.72 × F, about 12.8 points at F = 24.
        const double dot = 0.74 * 0.72 * F;
        const double spacing = 0.46 * F;
        const double padH = 0.58 * F;
        const double padV = 0.32 * F;
        // The dot, brand and caption are each centred vertically on `middle`, half of the tallest
        // of the three.
        const double rowHeight = std::max({dot, brandText.size().height(), captionText.size().height()});
        const double middle = padV + rowHeight / 2;
        const double brandLeft = padH + dot + spacing;
        const double captionLeft = brandLeft + brandText.size().width() + spacing;
        // Left to right the row is dot, brand, caption, so the width ends at the caption's right
        // edge plus the padding.
        layout.size = {captionLeft + captionText.size().width() + padH, 2 * padV + rowHeight};
        layout.dot = {square({padH + dot / 2, middle}, dot), kAccentRed, {kAccentRed, 0.45, 7 * s, {}}};
        layout.brand = Layout::Text{brandText, {brandLeft, middle - brandText.size().height() / 2}, textColor};
        layout.caption = Layout::Text{captionText, {captionLeft, middle - captionText.size().height() / 2},
                                      platform::withOpacity(textColor, 0.56)};
        layout.shadow = {Qt::black, 0.24, 7 * s, {0, 3 * s}};
        layout.outline = QColor::fromRgbF(1, 1, 1, 0.14f);
        break;
    }
    // Here the caption comes before the brand, and there is no capsule behind them.
    case BrandingWatermarkStyle::minimal: {
        TextLines captionText(resolvedCaption(),
                              systemFont(std::max(0.46 * F, 8 * s), QFont::Bold, FontDesign::standard, device), device);
        TextLines brandText(resolvedBrandName(), systemFont(1.08 * F, QFont::Black, FontDesign::rounded, device),
                            device);
        const double dot = 0.34 * F;
        const double spacing = 0.34 * F;
        const double padH = 0.2 * F;
        const double padV = 0.16 * F;
        // The row stands on the texts' first baseline; the dot's bottom edge
        // is its baseline, then it is raised a little.
        const double above = std::max({captionText.ascent(), brandText.ascent(), dot});
        // The depth below the baseline, taking the larger of the two texts.
        const double below = std::max(captionText.size().height() - captionText.ascent(),
                                      brandText.size().height() - brandText.ascent());
        const double baseline = padV + above;
        const double captionLeft = padH + dot + spacing;
        const double brandLeft = captionLeft + captionText.size().width() + spacing;
        layout.size = {brandLeft + brandText.size().width() + padH, 2 * padV + above + below};
        // The dot's bottom sits 0.05 × F above the baseline, and it casts no glow.
        layout.dot = {QRectF(padH, baseline - dot - 0.05 * F, dot, dot), kAccentRed, {}};
        layout.caption =
            Layout::Text{captionText, {captionLeft, baseline - captionText.ascent()}, platform::withOpacity(textColor, 0.58)};
        layout.brand = Layout::Text{brandText, {brandLeft, baseline - brandText.ascent()}, textColor};
        // With no capsule, paint shadows the drawn row itself, and the outline is not drawn.
        layout.capsule = false;
        layout.shadow = {Qt::black, 0.35, 4 * s, {0, 2 * s}};
        break;
    }
    }
    layout.outlineWidth = s;
    return layout;
}

QSizeF BrandWatermarkView::size(const QPaintDevice& device) const { return layout(device).size; }

// The layout is rebuilt from the painter's device on every call, so size() matches what is painted
// only when it is given the same device.
void BrandWatermarkView::paint(QPainter& painter, QPointF centre) const {
    const Layout layout = this->layout(*painter.device());
    const QRectF bounds(centre - QPointF(layout.size.width(), layout.size.height()) / 2, layout.size);
    // A radius of half the height makes the ends semicircles.
    const QPainterPath capsule = continuousRoundedRectPath(bounds, bounds.height() / 2);

    // Layout positions are measured from the badge's corner, so the content is drawn after
    // translating to bounds.topLeft(); save and restore keep that translation from leaking to the
    // outline.
    const auto drawContent = [&](QPainter& p) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(bounds.topLeft());
        if (layout.ring) {
            const QPainterPath ringPath = circle(*layout.ring);
            QPainterPathStroker stroker;
            stroker.setWidth(layout.ringWidth);
            // The ring glows with the faintness of its stroke.
            drawPathShadow(p, stroker.createStroke(ringPath), {kAccentRed, 0.45 * 0.22, layout.dot.glow.radius, {}});
            p.setPen(QPen(platform::withOpacity(kAccentRed, 0.22), layout.ringWidth));
            p.setBrush(Qt::NoBrush);
            p.drawPath(ringPath);
        }
        const QPainterPath dotPath = circle(layout.dot.box);
        drawPathShadow(p, dotPath, layout.dot.glow);
        p.fillPath(dotPath, layout.dot.color);
        // The texts are drawn after the dot and ring, so they lie above them.
        if (layout.caption) layout.caption->lines.paint(p, layout.caption->topLeft, layout.caption->color);
        if (layout.brand) layout.brand->lines.paint(p, layout.brand->topLeft, layout.brand->color);
        p.restore();
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!layout.capsule) {
        // The whole row casts one shadow.
        drawWithShadow(painter, bounds.adjusted(-fontSize, -fontSize, fontSize, fontSize), layout.shadow, drawContent);
        // Restored here as well, so every save in paint is matched on this early return too.
        painter.restore();
        return;
    }
    // A translucent capsule casts a fainter shadow.
    DropShadow shadow = layout.shadow;
    // E.g. a background at alpha 0.5 halves the badge layout's 0.30 shadow to 0.15.
    shadow.opacity *= backgroundColor.alphaF();
    drawPathShadow(painter, capsule, shadow);
    painter.fillPath(capsule, backgroundColor);
    drawContent(painter);
    // The outline is stroked last, over the fill and the content.
    painter.setPen(QPen(layout.outline, layout.outlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsule);
    painter.restore();
}

}  // namespace kestrova
