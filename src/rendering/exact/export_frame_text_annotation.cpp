// Text annotations in their seven styles.

#include "overlays/brand_watermark_view.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/device_font.h"
#include "overlays/drop_shadow.h"
#include "overlays/text_lines.h"
#include "platform/style/symbol_icons.h"
#include "project/annotation.h"
#include "rendering/exact/annotation_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova::exact_detail {

namespace {

QColor faded(QColor color, double opacity) {
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

// One part of a row: its size and how it draws into a rectangle of it.
struct RowItem {
    // The size a row lays the item out by; paint then receives a rect of exactly this size.
    QSizeF size;
    std::function<void(QPainter&, const QRectF&)> paint;
};

// The text is measured once, then moved into the callback, which draws it from the rect's
// top-left.
RowItem textItem(TextLines text, QColor color) {
    const QSizeF size = text.size();
    return {size, [text = std::move(text), color](QPainter& p, const QRectF& r) { text.paint(p, r.topLeft(), color); }};
}

// A rounded rectangle filled in one colour, used for the callout's bar.
RowItem filledItem(QSizeF size, double radius, QColor color) {
    return {size, [radius, color](QPainter& p, const QRectF& r) {
                p.fillPath(continuousRoundedRectPath(r, radius), color);
            }};
}

RowItem circleItem(double diameter, QColor color) {
    return {{diameter, diameter}, [color](QPainter& p, const QRectF& r) {
                QPainterPath path;
                path.addEllipse(r);
                p.fillPath(path, color);
            }};
}

// A square symbol of side `side`, drawn through the platform's symbol icons.
RowItem symbolItem(QString name, double side, QColor color, platform::SymbolWeight weight) {
    return {{side, side}, [name = std::move(name), color, weight](QPainter& p, const QRectF& r) {
                platform::SymbolIcons::draw(p, name, r, color, weight);
            }};
}

// Items left to right, centred vertically, `spacing` apart.
RowItem row(std::vector<RowItem> items, double spacing) {
    // The width is the sum of the item widths plus one spacing between each pair of neighbours,
    // and the height is the tallest item. For example, items 4 and 100 wide with spacing 12 give
    // 116. The max with 1 keeps an empty row from wrapping the unsigned count below zero.
    QSizeF size(0, 0);
    for (const RowItem& item : items) {
        size.rwidth() += item.size.width();
        size.rheight() = std::max(size.height(), item.size.height());
    }
    size.rwidth() += spacing * double(std::max<size_t>(items.size(), 1) - 1);
    return {size, [items = std::move(items), spacing](QPainter& p, const QRectF& r) {
                // Items are placed from the rect's left edge, each centred on its vertical middle;
                // any extra width in the rect stays at the right.
                double x = r.left();
                for (const RowItem& item : items) {
                    item.paint(p, QRectF(QPointF(x, r.center().y() - item.size.height() / 2), item.size));
                    x += item.size.width() + spacing;
                }
            }};
}

// The look of a boxed style: a shape behind the content with a shadow of its
// own, and the same shape stroked over the content.
struct Box {
    // Paddings are added on both sides of the content.
    double paddingH = 0;
    double paddingV = 0;
    std::optional<double> radius;  // none: a capsule
    QColor fill;
    DropShadow shadow;
    QColor outline;
    // The outline is stroked at this width over the content, in the colour `outline`.
    double outlineWidth = 0;
    // The box's least size (the step's circle).
    QSizeF minimumSize;
};

// The size is the content plus twice each padding, but never less than minimumSize. The spread is
// 1.5 shadow radii plus the shadow's vertical offset plus the outline width; for a callout at s =
// 1 that is 15 + 4 + 1 = 20. Drawing goes shadow, fill, centred content, then outline. The look is
// left empty here, and textAnnotationPicture sets it.
AnnotationPicture boxed(RowItem content, Box box) {
    const QSizeF size(std::max(content.size.width() + 2 * box.paddingH, box.minimumSize.width()),
                      std::max(content.size.height() + 2 * box.paddingV, box.minimumSize.height()));
    const double spread = box.shadow.radius * 1.5 + std::abs(box.shadow.offset.y()) + box.outlineWidth;
    return {size, spread, [content = std::move(content), box](QPainter& p, const QRectF& r) {
                const QPainterPath shape = continuousRoundedRectPath(r, box.radius.value_or(r.height() / 2));
                DropShadow shadow = box.shadow;
                // The shadow fades with the fill's alpha, so a transparent fill casts no shadow.
                shadow.opacity *= box.fill.alphaF();
                drawPathShadow(p, shape, shadow);
                p.fillPath(shape, box.fill);
                QRectF inner(QPointF(), content.size);
                inner.moveCenter(r.center());
                content.paint(p, inner);
                QPen pen(box.outline, box.outlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                pen.setMiterLimit(10);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPath(shape);
            },
            {}};
}

// The step's number on one line within `width`: shrunk as far as 0.6 of its
// size to fit, then cut.
TextLines stepText(const QString& text, double F, double width, const QPaintDevice& device) {
    // fittingFontSize may shrink the font down to 0.6 of F so the text fits the width. The text is
    // then limited to one line, with fixed-width digits.
    const auto font = [&](double size) { return systemFont(size, QFont::ExtraBold, FontDesign::rounded, device); };
    constexpr TextLines::Digits digits = TextLines::Digits::fixedWidth;
    return TextLines(text, font(fittingFontSize(text, font, F, 0.6, width, device, digits)), device, 1, width, digits);
}

// The text wraps to the width less 6s on each side, with no line limit. The picture adds 12s
// across and 4s down, which matches the text's drawing offset of (6s, 2s).
AnnotationPicture highlight(const Annotation& a, double s, double F, double width, const QPaintDevice& device) {
    const TextLines text(a.text, systemFont(F, QFont::Medium, FontDesign::standard, device), device,
                         TextLines::noLineLimit, width - 12 * s);
    const QSizeF size(text.size().width() + 12 * s, text.size().height() + 4 * s);
    const QColor background = a.backgroundColor;
    const QColor textColor = a.textColor;
    return {size, 4 * s, [text, background, textColor, s](QPainter& p, const QRectF& r) {
                // The marker's stroke is tilted, its text is not; both cast
                // one soft shadow in the marker's colour.
                const DropShadow shadow{background, 0.5, 2 * s, {0, s}};
                // The shadow's region reaches a tenth of the width past each side, and a full
                // height above and below, leaving room for the tilted fill and its blur.
                drawWithShadow(p, r.adjusted(-r.width() / 10, -r.height(), r.width() / 10, r.height()), shadow,
                               [&](QPainter& group) {
                                   group.save();
                                   group.translate(r.center());
                                   // Only the background fill is turned by one degree; the text is
                                   // painted after restore, upright.
                                   group.rotate(-1);
                                   group.fillRect(QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()),
                                                  background);
                                   group.restore();
                                   text.paint(group, r.topLeft() + QPointF(6 * s, 2 * s), textColor);
                               });
            },
            {}};
}

AnnotationPicture branding(const Annotation& a, double s, double F, double width, const QPaintDevice& device) {
    BrandWatermarkView badge{a.brandingStyle, a.brandingCaption, a.text, F, s, a.backgroundColor, a.textColor};
    badge.availableWidth = width;
    // The spread is 14 times s, but never less than 7 however small s gets.
    return {badge.size(device), 14 * std::max(s, 0.5),
            [badge](QPainter& p, const QRectF& r) { badge.paint(p, r.center()); }, {}};
}

AnnotationPicture styledText(const Annotation& a, double s, double width, const QPaintDevice& device) {
    // The font size in output pixels.
    const double F = a.fontSize * s;
    const QColor text = a.textColor;
    const auto font = [&](double size, QFont::Weight weight, FontDesign design = FontDesign::standard) {
        return systemFont(size, weight, design, device);
    };
    // The defaults shared by the boxed styles: no padding, square corners, no shadow, and an
    // outline of the text colour at 0.18 alpha, s wide. Each case overrides what it needs.
    const Box standardBox{0, 0, 0, a.backgroundColor, {}, faded(text, 0.18), s, {}};
    switch (a.textStyle) {
    case TextAnnotationStyle::callout: {
        Box box = standardBox;
        box.paddingH = 18 * s;
        box.paddingV = 12 * s;
        box.radius = 10 * s;
        box.shadow = {Qt::black, 0.28, 10 * s, {0, 4 * s}};
        // The text's width allows for 2×18s of padding, a 4s bar and 12s of spacing, which is 52s.
        // The bar is at least 24s tall, and the text takes at most two lines.
        return boxed(row({filledItem({4 * s, std::max(24 * s, 1.05 * F)}, 2 * s, faded(text, 0.86)),
                          textItem(TextLines(a.text, font(F, QFont::DemiBold), device, 2, width - 52 * s), text)},
                         12 * s),
                     box);
    }
    case TextAnnotationStyle::label: {
        Box box = standardBox;
        box.paddingH = 14 * s;
        box.paddingV = 8 * s;
        // With the radius cleared, the box is drawn as a capsule (half its height).
        box.radius.reset();
        box.shadow = {Qt::black, 0.22, 7 * s, {0, 3 * s}};
        const double dot = std::max(6 * s, 0.28 * F);
        // The text's width loses 2×14s of padding, 9s of spacing and the dot, on one line.
        return boxed(row({circleItem(dot, faded(text, 0.88)),
                          textItem(TextLines(a.text, font(F, QFont::DemiBold), device, 1, width - 37 * s - dot), text)},
                         9 * s),
                     box);
    }
    case TextAnnotationStyle::code: {
        // A fixed dark fill and a faint white outline, whatever the annotation's colours. The
        // width taken is 2×16s of padding plus 10s of spacing plus the symbol.
        const Box box{16 * s, 10 * s, 8 * s, QColor::fromRgbF(0.1f, 0.1f, 0.12f), {Qt::black, 0.3, 8 * s, {0, 3 * s}},
                      QColor::fromRgbF(1, 1, 1, 0.16f), s, {}};
        return boxed(row({symbolItem(QStringLiteral("terminal.fill"), 0.72 * F, faded(text, 0.72), platform::SymbolWeight::semibold),
                          textItem(TextLines(a.text, font(0.9 * F, QFont::DemiBold, FontDesign::monospaced), device,
                                             1, width - 42 * s - 0.72 * F),
                                   text)},
                         10 * s),
                     box);
    }
    case TextAnnotationStyle::tip: {
        Box box = standardBox;
        box.paddingH = 16 * s;
        box.paddingV = 11 * s;
        box.radius = 10 * s;
        box.shadow = {Qt::black, 0.24, 9 * s, {0, 4 * s}};
        const double badge = 1.08 * F;
        // The badge is a tinted rounded square of 1.08F with an exclamation mark of 0.58F centred
        // in it.
        RowItem mark{{badge, badge}, [s, F, text](QPainter& p, const QRectF& r) {
                         p.fillPath(continuousRoundedRectPath(r, 7 * s), faded(text, 0.16));
                         QRectF symbol(QPointF(), QSizeF(0.58 * F, 0.58 * F));
                         symbol.moveCenter(r.center());
                         platform::SymbolIcons::draw(p, u"exclamationmark", symbol, text, platform::SymbolWeight::heavy);
                     }};
        return boxed(row({std::move(mark),
                          textItem(TextLines(a.text, font(F, QFont::DemiBold), device, 2, width - 42 * s - badge), text)},
                         10 * s),
                     box);
    }
    case TextAnnotationStyle::step: {
        // A capsule with 0.36F of horizontal padding and none vertically.
        Box box{0.36 * F, 0, std::nullopt, a.backgroundColor, {Qt::black, 0.3, 8 * s, {0, 4 * s}},
                QColor::fromRgbF(1, 1, 1, 0.28f), s, {}};
        const double least = std::max(34 * s, 1.45 * F);
        // The least size is a square of max(34s, 1.45F), so a short number shows as a circle and
        // longer text stretches it into a capsule.
        box.minimumSize = {least, least};
        return boxed(textItem(stepText(a.text, F, width - 0.72 * F, device), text), box);
    }
    case TextAnnotationStyle::highlight: return highlight(a, s, F, width, device);
    case TextAnnotationStyle::branding: return branding(a, s, F, width, device);
    }
    // A style not listed gives an empty picture.
    return {};
}

}  // namespace

AnnotationPicture textAnnotationPicture(const Annotation& a, double s, double width, const QPaintDevice& device) {
    AnnotationPicture picture = styledText(a, s, width, device);
    // The look is set here for every style, since boxed, highlight and branding leave it empty.
    // Width and device are part of it because wrapping and fitting depend on them.
    picture.look = pictureLook("text", a.textStyle, a.text, a.fontSize, a.textColor, a.backgroundColor,
                               a.brandingStyle, a.brandingCaption, s, width, device);
    return picture;
}

}  // namespace kestrova::exact_detail
