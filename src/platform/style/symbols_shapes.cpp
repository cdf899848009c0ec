// Plain shapes and framed pictures: rectangles and their insets and splits,
// circles, photos, picture-in-picture, and framing marks.
#include "platform/style/symbol_catalog.h"

#include <QPainterPath>

namespace kestrova::platform::symbols {

namespace {

// Spans x 2 to 22 and y 5 to 19.
const QRectF wide(2, 5, 20, 14);  // the landscape rectangle most of these share
constexpr double wideRadius = 3;

// The top corners round off at 1.5 and the bottom ones at 6.5. Each corner is a quad whose control
// point is the rectangle's own corner, so it meets both straight edges at a tangent.
QPainterPath roundedBottomRect() {
    const double top = 1.5, bottom = 6.5;
    QPainterPath path({wide.left() + top, wide.top()});
    path.lineTo(wide.right() - top, wide.top());
    path.quadTo(wide.topRight(), {wide.right(), wide.top() + top});
    path.lineTo(wide.right(), wide.bottom() - bottom);
    path.quadTo(wide.bottomRight(), {wide.right() - bottom, wide.bottom()});
    path.lineTo(wide.left() + bottom, wide.bottom());
    path.quadTo(wide.bottomLeft(), {wide.left(), wide.bottom() - bottom});
    path.lineTo(wide.left(), wide.top() + top);
    path.quadTo(wide.topLeft(), {wide.left() + top, wide.top()});
    return path;
}

void sceneInside(SymbolCanvas& c, const QRectF& frame) {
    // A sun and two hills, scaled to the frame.
    const double u = frame.width() / 20;
    auto at = [&](double x, double y) { return QPointF(frame.left() + x * u, frame.top() + y * u); };
    c.circle(at(6, 5.5), 2 * u, true);
    QPainterPath hills(at(0.5, 15));
    hills.lineTo(at(7, 8.5));
    hills.lineTo(at(11, 12.5));
    hills.lineTo(at(14, 9.5));
    hills.lineTo(at(19.5, 15));
    hills.closeSubpath();
    c.fill(hills);
}

void photo(SymbolCanvas& c, const QRectF& frame, bool filled) {
    if (filled) {
        c.rect(frame, wideRadius, true);
        // The scene is erased out of the filled frame. Its inset of 2 (1.5 at the bottom) gives u
        // = 16 / 20 = 0.8.
        c.erase([&] { sceneInside(c, frame.adjusted(2, 2, -2, -1.5)); });
    } else {
        c.rect(frame, wideRadius, false);
        sceneInside(c, frame.adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

void cornerBrackets(SymbolCanvas& c, double inset, double length) {
    // b mirrors the inset across the 24-unit square, so the four brackets sit symmetrically. For
    // viewfinder, an inset of 3 and a length of 5.5 put the arms from 3 to 8.5 and from 15.5 to
    // 21.
    const double a = inset, b = 24 - inset;
    c.polyline({{a, a + length}, {a, a}, {a + length, a}});
    c.polyline({{b - length, a}, {b, a}, {b, a + length}});
    c.polyline({{b, b - length}, {b, b}, {b - length, b}});
    c.polyline({{a + length, b}, {a, b}, {a, b - length}});
}

// Runs from 5 to 19, exactly the top and bottom of wide.
void splitDivider(SymbolCanvas& c) { c.line({12, 5}, {12, 19}); }

constexpr Entry entries[] = {
    {"rectangle", [](SymbolCanvas& c) { c.rect(wide, wideRadius, false); }},
    {"rectangle.fill", [](SymbolCanvas& c) { c.rect(wide, wideRadius, true); }},
    {"rectangle.roundedbottom", [](SymbolCanvas& c) { c.stroke(roundedBottomRect()); }},
    {"rectangle.inset.filled",
     [](SymbolCanvas& c) {
         c.rect(wide, wideRadius, false);
         // Inset by 3.5 on every side: x 5.5 to 18.5, y 8.5 to 15.5.
         c.rect(wide.adjusted(3.5, 3.5, -3.5, -3.5), 1, true);
     }},
    {"rectangle.bottomthird.inset.filled",
     [](SymbolCanvas& c) {
         c.rect(wide, wideRadius, false);
         c.rect({5.5, 13, 13, 2.8}, 1, true);
     }},
    {"rectangle.slash",
     [](SymbolCanvas& c) {
         c.rect(wide, wideRadius, false);
         c.slash();
     }},
    {"rectangle.split.2x1",
     [](SymbolCanvas& c) {
         c.rect(wide, wideRadius, false);
         splitDivider(c);
     }},
    {"rectangle.split.2x1.fill",
     [](SymbolCanvas& c) {
         c.rect(wide, wideRadius, true);
         // The cut runs from 4 to 20, one past wide's top and bottom, so the two halves are fully
         // separated.
         c.erase([&] { c.line({12, 4}, {12, 20}, c.lineWidth() * 0.8); });
     }},
    {"square.split.2x1",
     [](SymbolCanvas& c) {
         c.rect({3, 3, 18, 18}, 4, false);
         c.line({12, 3}, {12, 21});
     }},
    {"square.dashed",
     [](SymbolCanvas& c) {
         QPainterPath square;
         square.addRoundedRect({3, 3, 18, 18}, 4, 4);
         c.dashed(square, 3, 2.2);
     }},
    {"rectangle.dashed.badge.record",
     [](SymbolCanvas& c) {
         QPainterPath frame;
         frame.addRoundedRect({1.5, 4, 18, 14}, 2.5, 2.5);
         c.dashed(frame, 2.6, 2);
         // Erasing a disc of 5.8 around a dot of 4.2 leaves a clear band 1.6 wide where the dashed
         // frame passes under the badge.
         c.erase([&] { c.circle({18.5, 17.5}, 5.8, true); });
         c.circle({18.5, 17.5}, 4.2, true);
     }},
    {"circle", [](SymbolCanvas& c) { c.circle({12, 12}, 10, false); }},
    {"circle.dashed",
     [](SymbolCanvas& c) {
         QPainterPath circle;
         circle.addEllipse(QPointF(12, 12), 10, 10);
         c.dashed(circle, 2.6, 2.2);
     }},
    {"circle.lefthalf.filled",
     [](SymbolCanvas& c) {
         c.circle({12, 12}, 10, false);
         QPainterPath half({12, 2});
         // The arc starts at the top, (12, 2), and turns 180° counterclockwise through the left
         // side to (12, 22). closeSubpath then returns along x 12, which closes the left half.
         half.arcTo(QRectF(2, 2, 20, 20), 90, 180);
         half.closeSubpath();
         c.fill(half);
     }},
    {"oval", [](SymbolCanvas& c) { c.ellipse({2, 6, 20, 12}, false); }},
    {"checkerboard.rectangle",
     [](SymbolCanvas& c) {
         c.rect(wide, wideRadius, false);
         // Four cells span 13 (x 5.5 to 18.5), and two rows span 6.5 starting at y 8.75, so the
         // grid is centred on y 12. A cell is filled where row + column is even: (0,0), (0,2),
         // (1,1) and (1,3).
         const double cell = 13.0 / 4;
         for (int row = 0; row < 2; ++row) {
             for (int column = 0; column < 4; ++column) {
                 if ((row + column) % 2 == 0) c.rect({5.5 + column * cell, 8.75 + row * cell, cell, cell}, 0, true);
             }
         }
     }},
    {"photo", [](SymbolCanvas& c) { photo(c, {2, 4, 20, 16}, false); }},
    {"photo.fill", [](SymbolCanvas& c) { photo(c, {2, 4, 20, 16}, true); }},
    {"photo.on.rectangle",
     [](SymbolCanvas& c) {
         c.rect({6, 2.5, 16.5, 13}, 2.5, false);
         const QRectF front(1.5, 7.5, 16.5, 13.5);
         // Growing the front frame by 1.5 and erasing it clears the back rectangle's lines under
         // and around the front photo before that photo is drawn.
         c.erase([&] { c.rect(front.adjusted(-1.5, -1.5, 1.5, 1.5), 3, true); });
         photo(c, front, false);
     }},
    {"pip",
     [](SymbolCanvas& c) {
         c.rect(wide, wideRadius, false);
         c.rect({12, 11.5, 7, 5}, 1, true);
     }},
    {"pip.fill",
     [](SymbolCanvas& c) {
         c.rect(wide, wideRadius, true);
         // The erased rect reaches 1.5 beyond the inner window on every side (10.5 vs 12, 10 vs
         // 11.5, 20.5 vs 19, 18 vs 16.5), leaving that gap around it.
         c.erase([&] { c.rect({10.5, 10, 10, 8}, 1.5, true); });
         c.rect({12, 11.5, 7, 5}, 1, true);
     }},
    {"aspectratio",
     [](SymbolCanvas& c) {
         c.rect(wide, wideRadius, false);
         // The two corner marks are point mirrors through (12, 12): 24 − 5.5 = 18.5, 24 − 11 = 13
         // and 24 − 8.5 = 15.5.
         c.polyline({{5.5, 11}, {5.5, 8.5}, {8.5, 8.5}});
         c.polyline({{18.5, 13}, {18.5, 15.5}, {15.5, 15.5}});
     }},
    {"crop",
     [](SymbolCanvas& c) {
         c.polyline({{6, 2}, {6, 18}, {22, 18}});
         c.polyline({{2, 6}, {18, 6}, {18, 22}});
     }},
    {"viewfinder", [](SymbolCanvas& c) { cornerBrackets(c, 3, 5.5); }},
    {"scope",
     [](SymbolCanvas& c) {
         c.circle({12, 12}, 7.5, false);
         // Each tick's inner end lies 5 from the centre, inside the ring of radius 7.5, so the
         // tick crosses the ring.
         c.line({12, 1.5}, {12, 7});
         c.line({12, 17}, {12, 22.5});
         c.line({1.5, 12}, {7, 12});
         c.line({17, 12}, {22.5, 12});
         c.circle({12, 12}, 1.4, true);
     }},
};

}  // namespace

std::span<const Entry> shapeSymbols() { return entries; }

}  // namespace kestrova::platform::symbols
