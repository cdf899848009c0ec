// Arrows: straight, turning, paired, boxed, sharing, and the skip circles.
#include "platform/style/symbol_catalog.h"

#include <QPainterPath>

namespace kestrova::platform::symbols {

namespace {

// Head size for the straight arrows; arrow.up.right passes 6 × 1.3 = 7.8 for its diagonal shaft.
constexpr double head = 6;

// The line ends at (14, 8.5), the top of the arc's circle (centre (14, 14), radius 5.5), so the
// clockwise 180° sweep runs through (19.5, 14) down to (14, 19.5) with no jump before the return
// stroke to (9, 19.5).
void uturn(SymbolCanvas& c) {
    // Drawn turning back to the left; the right-hand one is its mirror image.
    QPainterPath path({4, 8.5});
    path.lineTo(14, 8.5);
    path.arcTo(QRectF(8.5, 8.5, 11, 11), 90, -180);
    path.lineTo(9, 19.5);
    c.stroke(path);
    // The chevron's tip at (4, 8.5) is the path's start point, and each arm reaches 4.5 from it.
    c.polyline({{8.5, 4}, {4, 8.5}, {8.5, 13}});
}

// An open box with its lid off, under or around a vertical arrow.
void openBox(SymbolCanvas& c) {
    // The outline starts and ends on the top edge at y 10, leaving x 8.5 to 15.5 open so a shaft
    // at x 12 passes through the gap; each corner is a quad of 2.5.
    QPainterPath box({8.5, 10});
    box.lineTo(7, 10);
    box.quadTo(4.5, 10, 4.5, 12.5);
    box.lineTo(4.5, 18.5);
    box.quadTo(4.5, 21, 7, 21);
    box.lineTo(17, 21);
    box.quadTo(19.5, 21, 19.5, 18.5);
    box.lineTo(19.5, 12.5);
    box.quadTo(19.5, 10, 17, 10);
    box.lineTo(15.5, 10);
    c.stroke(box);
}

// A rounded square with an arrow inside from `from` to `to`.
void boxedArrow(SymbolCanvas& c, QPointF from, QPointF to) {
    // The square runs from 3 to 21, and every boxed arrow keeps its ends between 7 and 17, clear
    // of the 4.5 corner radius.
    c.rect({3, 3, 18, 18}, 4.5, false);
    c.arrow(from, to, 4.5);
}

void digitsFifteen(SymbolCanvas& c) {
    // Strokes are three quarters of the line width; the two digits together span about x 7.6 to
    // 16.2 and y 10 to 17.3, inside the ring of radius 8.5 around (12, 13).
    const double w = c.lineWidth() * 0.75;
    c.polyline({{7.6, 11.3}, {9, 10}, {9, 16.5}}, w);
    QPainterPath five({16, 10});
    five.lineTo(12.8, 10);
    five.lineTo(12.5, 13);
    five.cubicTo(14.5, 11.8, 16.2, 12.8, 16.2, 14.5);
    five.cubicTo(16.2, 16.6, 13.8, 17.3, 12.3, 16.2);
    c.stroke(five, w);
}

void skipCircle(SymbolCanvas& c) {
    // Backwards: the arc runs round from the top and ends in a head pointing left.
    c.arc({12, 13}, 8.5, 90, -310);
    // The head's tip at (12, 4.5) is the top of the ring, 8.5 above its centre (12, 13).
    c.polyline({{14.5, 2}, {12, 4.5}, {14.5, 7}});
}

// Each entry pairs a symbol name with the function that draws it, in coordinates centred on (12,
// 12).
constexpr Entry entries[] = {
    {"arrow.up", [](SymbolCanvas& c) { c.arrow({12, 20.5}, {12, 3.5}, head); }},
    {"arrow.left", [](SymbolCanvas& c) { c.arrow({20.5, 12}, {3.5, 12}, head); }},
    {"arrow.up.right", [](SymbolCanvas& c) { c.arrow({5, 19}, {19, 5}, head * 1.3); }},
    {"arrow.uturn.left", uturn},
    {"arrow.uturn.right", [](SymbolCanvas& c) { c.mirrored([&] { uturn(c); }); }},
    {"arrow.left.and.right",
     [](SymbolCanvas& c) {
         c.arrow({12, 12}, {2.5, 12}, 4.5);
         c.arrow({12, 12}, {21.5, 12}, 4.5);
     }},
    {"arrow.up.left.and.arrow.down.right",
     [](SymbolCanvas& c) {
         // The two halves are point mirrors through (12, 12): (10, 10) to (4, 4) matches (14, 14)
         // to (20, 20), and each corner arm is 6.5 long in both.
         c.line({10, 10}, {4, 4});
         c.polyline({{4, 10.5}, {4, 4}, {10.5, 4}});
         c.line({14, 14}, {20, 20});
         c.polyline({{20, 13.5}, {20, 20}, {13.5, 20}});
     }},
    {"arrow.down.right.and.arrow.up.left",
     [](SymbolCanvas& c) {
         // Same geometry as the entry above, but the corners sit at the inner ends, (10, 10) and
         // (14, 14), so both heads point toward the centre.
         c.line({3.5, 3.5}, {10, 10});
         c.polyline({{10, 4}, {10, 10}, {4, 10}});
         c.line({20.5, 20.5}, {14, 14});
         c.polyline({{14, 20}, {14, 14}, {20, 14}});
     }},
    {"square.and.arrow.up",
     [](SymbolCanvas& c) {
         openBox(c);
         // The shaft runs from y 15 up to 2.5, through the opening in the box's top edge.
         c.arrow({12, 15}, {12, 2.5}, 4.5);
     }},
    {"square.and.arrow.down",
     [](SymbolCanvas& c) {
         openBox(c);
         c.arrow({12, 2.5}, {12, 15.5}, 4.5);
     }},
    {"arrow.up.left.square", [](SymbolCanvas& c) { boxedArrow(c, {16, 16}, {8, 8}); }},
    {"arrow.up.square", [](SymbolCanvas& c) { boxedArrow(c, {12, 17}, {12, 7}); }},
    {"arrow.up.right.square", [](SymbolCanvas& c) { boxedArrow(c, {8, 16}, {16, 8}); }},
    {"arrow.down.square", [](SymbolCanvas& c) { boxedArrow(c, {12, 7}, {12, 17}); }},
    {"arrow.down.right.square", [](SymbolCanvas& c) { boxedArrow(c, {8, 8}, {16, 16}); }},
    {"gobackward.15",
     [](SymbolCanvas& c) {
         skipCircle(c);
         c.scaled({12, 13.5}, 0.95, [&] { digitsFifteen(c); });
     }},
    {"goforward.15",
     [](SymbolCanvas& c) {
         // Only the ring goes inside mirrored; the digits are drawn outside it, so "15" reads the
         // same way in both directions.
         c.mirrored([&] { skipCircle(c); });
         c.scaled({12, 13.5}, 0.95, [&] { digitsFifteen(c); });
     }},
};

}  // namespace

// The span views a namespace-scope array with static storage, so it stays valid for the whole
// program.
std::span<const Entry> arrowSymbols() { return entries; }

}  // namespace kestrova::platform::symbols
