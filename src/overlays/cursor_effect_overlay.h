#pragma once

#include "overlays/cursor_render_config.h"
#include "overlays/liquid_lens_magnifier_view.h"
#include "records/mouse_track_data.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace kestrova {

// The pointer in its chosen look at its position, and over it the effect of
// the most recent click, drawn over one video frame. A pure function of its
// fields; animation comes only from a later `currentTime`. Coordinates are
// the frame's, origin top left.
struct CursorEffectOverlay {
    QPointF cursorPosition;
    CursorStyle style = CursorStyle::defaultArrow;
    double size = 1;  // scales the cursor and the click effect
    CursorClickEffect clickEffect = CursorClickEffect::none;
    // The click whose effect shows, on the clock of `currentTime`.
    std::optional<MouseClickEvent> recentClick;
    double currentTime = 0;
    QSizeF frameSize;
    QColor ringColor;
    // What the liquid lens magnifies; without it the lens shows no picture.
    LensSourceContent liquidLensSourceContent;

    // The drawn height of the pointer for `style` at size 1 (0 when hidden).
    static double nominalCursorHeight(CursorStyle style, bool withLensContent);

    void paint(QPainter& painter) const;

    // Every pixel paint() may draw on lies in it (with room for antialiased
    // edges); none for a liquid lens that magnifies a picture, which can
    // reach anywhere.
    std::optional<QRectF> paintedBounds() const;

private:
    // The click effect's progress; none when it does not show.
    std::optional<double> clickProgress() const;
    // The pointer's drawn height; 0 or less when it is not drawn.
    double cursorHeight() const;
    void paintCursor(QPainter& painter) const;
    // The look about the origin, `height` its drawn height.
    void paintCursorLook(QPainter& painter, double height) const;
};

}  // namespace kestrova
