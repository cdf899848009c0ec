/*
 * Draws the recorded pointer in the chosen look and, over it, the effect of the latest click.
 * paint() draws the cursor and then the click effect. paintedBounds() measures the area they cover
 * from the same cursorHeight() and clickProgress(), so the reported area matches what is drawn.
 * The height is the style's nominal height times size. System styles draw a scaled standard cursor
 * and presentation styles draw their own views, each drawn once into the shared sprite cache and
 * then reused. Only a liquid lens given source content magnifies the frame live, and for that case
 * paintedBounds() reports no rectangle.
 */
#include "overlays/cursor_effect_overlay.h"

#include "overlays/click_effect_elements.h"
#include "overlays/offscreen_layer.h"
#include "overlays/paint_helpers.h"
#include "overlays/presentation_beacon_arrow_cursor_view.h"
#include "overlays/presentation_hand_cursor_view.h"
#include "overlays/presentation_liquid_lens_cursor_view.h"
#include "overlays/sprite_cache.h"
#include "platform/style/standard_cursors.h"

#include <QPainter>

#include <cmath>

namespace kestrova {

using namespace overlay_detail;
using platform::StandardCursor;
using platform::StandardCursors;

namespace {

// Heights at size 1, in points of the drawing.
constexpr double presentationCursorHeight = 40;
constexpr double lensCursorHeight = 56;
constexpr double magnifierDiameter = 176;
constexpr double magnification = 1.85;

struct SystemCursor {
    StandardCursor cursor;
    double height;  // at size 1
};

// The standard cursor and height at size 1 for the system styles; the presentation styles give
// nothing and are handled by the callers' own switches.
std::optional<SystemCursor> systemCursor(CursorStyle style) {
    switch (style) {
    case CursorStyle::automatic:  // resolved by the caller; drawn like the arrow
    case CursorStyle::defaultArrow:
        return SystemCursor{StandardCursor::arrow, 24};
    case CursorStyle::bigArrow:
        return SystemCursor{StandardCursor::arrow, 54};
    case CursorStyle::iBeam:
        return SystemCursor{StandardCursor::iBeam, 26};
    case CursorStyle::crosshair:
        return SystemCursor{StandardCursor::crosshair, 26};
    default:
        return std::nullopt;
    }
}

// The standard pointer `height` high with its hot spot on `position`, over a
// small sharp shadow.
void paintSystemCursor(QPainter& painter, StandardCursor cursor, QPointF position, double height) {
    const QSizeF image = StandardCursors::size(cursor);
    // The factor that fits the image to `height`; the hot spot is scaled by it too, so it lands
    // exactly on `position`.
    const double k = height / image.height();
    const QRectF frame(position - StandardCursors::hotSpot(cursor) * k, image * k);
    OffscreenLayer layer(painter, frame, 2.5);
    StandardCursors::draw(layer.painter(), cursor, frame);
    // A black shadow at 0.35, offset half a point right and down.
    layer.drawShadow(painter, faded(Qt::black, 0.35), 1, QPointF(0.5, 0.5));
    layer.drawOnto(painter);
}

// How far a pointer look `height` high reaches from its hot spot.
double spriteReach(double height) { return 1.5 * height + 4; }

}  // namespace

// System styles are looked up first; a style known to neither switch has height 0, so it is
// neither drawn nor measured.
double CursorEffectOverlay::nominalCursorHeight(CursorStyle style, bool withLensContent) {
    if (const std::optional<SystemCursor> system = systemCursor(style)) return system->height;
    switch (style) {
    case CursorStyle::beaconArrow:
    case CursorStyle::pointer:
        return presentationCursorHeight;
    case CursorStyle::liquidLens:
        return withLensContent ? magnifierDiameter
                               : PresentationLiquidLensCursorView::lensDiameterPerHeight * lensCursorHeight;
    default:
        return 0;
    }
}

void CursorEffectOverlay::paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintCursor(painter);
    // The click effect is drawn after the cursor, so it lies over it.
    if (const std::optional<double> p = clickProgress()) {
        paintClickEffect(painter, clickEffect, recentClick->position, *p, size, ringColor);
    }
    painter.restore();
}

// A height of 30 gives a cursor reach of 1.5 × 30 + 4 + 2 = 51 points around the position. With no
// cursor and no click the result is an empty rectangle rather than nothing.
std::optional<QRectF> CursorEffectOverlay::paintedBounds() const {
    // A pixel beyond each shape for its antialiased edge, and one more for
    // a sprite placed between pixels.
    constexpr double edge = 2;
    QRectF bounds;
    const double height = cursorHeight();
    if (height > 0) {
        // The live magnifier reports no bounds at all.
        if (style == CursorStyle::liquidLens && liquidLensSourceContent) return std::nullopt;
        const double reach = spriteReach(height) + edge;
        bounds = QRectF(cursorPosition - QPointF(reach, reach), cursorPosition + QPointF(reach, reach));
    }
    if (const std::optional<double> p = clickProgress()) {
        for (const ClickEffectElement& element : clickEffectElements(clickEffect, *p, size)) {
            // E.g. the plain ring at s = 1, 50 across with a 4-point line, reaches 25 + 2 + 2 = 29
            // points from its centre.
            const double reach = element.diameter / 2 + element.lineWidth / 2 + edge;
            const QPointF centre = recentClick->position + element.offset;
            bounds |= QRectF(centre - QPointF(reach, reach), centre + QPointF(reach, reach));
        }
    }
    return bounds;
}

std::optional<double> CursorEffectOverlay::clickProgress() const {
    // There is no progress without a recorded click or when the effect is none.
    if (!recentClick || clickEffect == CursorClickEffect::none) return std::nullopt;
    return clickEffectProgress(recentClick->timestamp, currentTime);
}

double CursorEffectOverlay::cursorHeight() const {
    // A non-finite product, such as one from an infinite size, is treated as no cursor.
    const double height = nominalCursorHeight(style, style == CursorStyle::liquidLens && liquidLensSourceContent) * size;
    return std::isfinite(height) ? height : 0;
}

void CursorEffectOverlay::paintCursor(QPainter& painter) const {
    const bool magnifies = style == CursorStyle::liquidLens && liquidLensSourceContent;
    const double height = cursorHeight();
    // Zero and negative heights draw nothing.
    if (!(height > 0)) return;
    if (magnifies) {
        LiquidLensMagnifierView{liquidLensSourceContent, frameSize, cursorPosition, height, magnification}
            .paint(painter, cursorPosition);
        return;
    }
    // Every other look depends only on the style and size (the beacon also on
    // the frame it spans), so it is drawn once and then reused.
    const QByteArray key = SpriteCache::key("cursor", {double(style), size, frameSize.width(), frameSize.height()});
    SpriteCache::shared().paint(painter, key, cursorPosition, spriteReach(height),
                                [&](QPainter& p) { paintCursorLook(p, height); });
}

void CursorEffectOverlay::paintCursorLook(QPainter& painter, double height) const {
    // Looks are drawn about (0, 0); the sprite cache then places that origin on cursorPosition.
    const QPointF origin;
    if (const std::optional<SystemCursor> system = systemCursor(style)) {
        paintSystemCursor(painter, system->cursor, origin, height);
        return;
    }
    switch (style) {
    case CursorStyle::beaconArrow:
        PresentationBeaconArrowCursorView{height, true, 0.76, QPointF(0.18, 0.10), srgb(0.07, 0.12, 0.18),
                                          srgb(0.53, 0.84, 1.0), srgb(0.74, 0.93, 1.0)}
            .paint(painter, origin, frameSize);
        break;
    case CursorStyle::liquidLens:
        // The lens view is given 56 × size rather than `height`, which for this style is that
        // height scaled by lensDiameterPerHeight.
        PresentationLiquidLensCursorView{lensCursorHeight * size, true, 1.0, QPointF(0.5, 0.5), srgb(0.05, 0.10, 0.16)}
            .paint(painter, origin);
        break;
    case CursorStyle::pointer:
        PresentationHandCursorView{height, true, QPointF(0.16, 0.14), 1.12}.paint(painter, origin);
        break;
    default:
        break;
    }
}

}  // namespace kestrova
