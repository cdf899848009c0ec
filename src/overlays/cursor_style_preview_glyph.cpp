/*
 * Sizes and draws the picker icon of one cursor style. Styles that symbolOf lists become one
 * symbol in a square of baseSize times the symbol's scale; automatic, beaconArrow, liquidLens and
 * pointer go through the switches in size() and paint(). The two switches must agree, because
 * paint() lays out and sizes its drawings from size(). A non-positive baseSize draws nothing, and
 * a style named nowhere still reports an s by s square.
 */
#include "overlays/cursor_style_preview_glyph.h"

#include "overlays/paint_helpers.h"
#include "overlays/presentation_beacon_arrow_cursor_view.h"
#include "overlays/presentation_hand_cursor_view.h"
#include "overlays/presentation_liquid_lens_cursor_view.h"

#include <QPainter>

namespace kestrova {

using overlay_detail::paintSymbol;
using overlay_detail::srgb;

namespace {

// The gap in points between auto's arrow and its text symbol, counted in size() as well as in
// paint().
constexpr double rowSpacing = 2;
constexpr double textSymbolScale = 0.82;  // the text symbol beside auto's arrow
constexpr double bigArrowScale = 1.22;
constexpr double lensHeightScale = 1.18;
constexpr double beaconAspect = 0.76;

// The names are string literals, so the views stay valid after symbolOf returns.
struct Symbol {
    QStringView name;
    double scale;  // of the base size
};

// Both size() and paint() ask this first, so a style listed here never reaches their switches;
// nullopt sends a style on to them.
std::optional<Symbol> symbolOf(CursorStyle style) {
    switch (style) {
    case CursorStyle::defaultArrow: return Symbol{u"cursorarrow", 1};
    case CursorStyle::bigArrow: return Symbol{u"cursorarrow", bigArrowScale};
    case CursorStyle::iBeam: return Symbol{u"textformat", 1};
    case CursorStyle::crosshair: return Symbol{u"plus", 1};
    case CursorStyle::hidden: return Symbol{u"eye.slash", 1};
    default: return std::nullopt;
    }
}

}  // namespace

QSizeF CursorStylePreviewGlyph::size() const {
    const double s = baseSize;
    if (const std::optional<Symbol> symbol = symbolOf(style)) return {s * symbol->scale, s * symbol->scale};
    switch (style) {
    // With baseSize 16 the row is 16 + 2 + 13.12 = 31.12 wide and 16 high.
    case CursorStyle::automatic: return {s + rowSpacing + textSymbolScale * s, s};
    case CursorStyle::beaconArrow: return {beaconAspect * s, s};
    case CursorStyle::liquidLens: {
        // paint() draws the lens at a height of lensHeightScale times s, so this diameter is that
        // height times the view's diameter per height.
        const double lens = PresentationLiquidLensCursorView::lensDiameterPerHeight * lensHeightScale * s;
        return {lens, lens};
    }
    default: return {s, s};  // the hand fills a square
    }
}

void CursorStylePreviewGlyph::paint(QPainter& painter, QPointF centre, const QColor& symbolColor) const {
    const double s = baseSize;
    // Written as !(s > 0) so that a NaN size is rejected as well as zero and negatives.
    if (!(s > 0)) return;
    if (const std::optional<Symbol> symbol = symbolOf(style)) {
        paintSymbol(painter, symbol->name, centre, s * symbol->scale, symbolColor, weight);
        return;
    }
    switch (style) {
    case CursorStyle::automatic: {
        // A row, centred: the arrow, then the smaller text symbol.
        const double left = centre.x() - size().width() / 2;
        paintSymbol(painter, u"cursorarrow", QPointF(left + s / 2, centre.y()), s, symbolColor, weight);
        const double text = textSymbolScale * s;
        paintSymbol(painter, u"textformat", QPointF(left + s + rowSpacing + text / 2, centre.y()), text, symbolColor,
                    weight);
        return;
    }
    case CursorStyle::beaconArrow:
        // It is given beaconAspect and size(), so it fills the same box that size() reports.
        PresentationBeaconArrowCursorView{s, false, beaconAspect, QPointF(0.18, 0.10), srgb(0.07, 0.12, 0.18),
                                          srgb(0.53, 0.84, 1.0), srgb(0.74, 0.93, 1.0)}
            .paint(painter, centre, size());
        return;
    case CursorStyle::liquidLens:
        PresentationLiquidLensCursorView{lensHeightScale * s, false, 1.0, QPointF(0.5, 0.5), srgb(0.05, 0.10, 0.16)}
            .paint(painter, centre);
        return;
    case CursorStyle::pointer:
        PresentationHandCursorView{s, false, QPointF(0.16, 0.14), 1.12}.paint(painter, centre);
        return;
    // Styles handled by neither symbolOf nor this switch draw nothing.
    default:
        return;
    }
}

}  // namespace kestrova
