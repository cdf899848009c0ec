// Tools and things on a desk: keyboard, scissors, pens, bins, folders, lights,
// magnifying glasses, sliders, terminals, text, sparkles.
#include "platform/style/symbol_catalog.h"

#include <QPainterPath>

namespace kestrova::platform::symbols {

// The control points sit k = 0.18 r from the centre, so each curve's midpoint lies 0.25 r + 0.5 k
// = 0.34 r out along both axes; for r = 8 the star's waist is 2.72 from the centre. Like
// magnifyingGlass, this has external linkage.
void sparkle(SymbolCanvas& c, QPointF centre, double radius) {
    // Four points joined by inward curves.
    const double x = centre.x(), y = centre.y(), r = radius, k = radius * 0.18;
    QPainterPath star({x, y - r});
    star.quadTo(x + k, y - k, x + r, y);
    star.quadTo(x + k, y + k, x, y + r);
    star.quadTo(x - k, y + k, x - r, y);
    star.quadTo(x - k, y - k, x, y - r);
    c.fill(star);
}

void magnifyingGlass(SymbolCanvas& c) {
    c.circle({10, 10}, 7, false);
    // The handle starts 5.2 × √2 ≈ 7.35 from the lens centre, just outside its radius of 7, and is
    // 1.35 times the line width.
    c.line({15.2, 15.2}, {20.5, 20.5}, c.lineWidth() * 1.35);
}

namespace {

void keyboard(SymbolCanvas& c) {
    c.rect({1.5, 5.5, 21, 13}, 2.5, false);
    for (int row = 0; row < 2; ++row) {
        // Six keys per row at a pitch of 2.9 span x 4.1 to 20.2, centred near 12. The rows sit at
        // y 8 and 11, above the space bar at 14.2.
        for (int key = 0; key < 6; ++key) c.rect({4.1 + key * 2.9, 8.0 + row * 3, 1.6, 1.6}, 0.4, true);
    }
    c.rect({7.5, 14.2, 9, 1.7}, 0.6, true);
}

void bookmark(SymbolCanvas& c) {
    QPainterPath path({6.5, 5});
    path.quadTo(6.5, 3, 8.5, 3);
    path.lineTo(15.5, 3);
    path.quadTo(17.5, 3, 17.5, 5);
    path.lineTo(17.5, 21);
    // The notch at (12, 16.5) sits 4.5 above the bottom corners at y 21.
    path.lineTo(12, 16.5);
    path.lineTo(6.5, 21);
    path.closeSubpath();
    c.stroke(path);
}

void magnifierWith(SymbolCanvas& c, bool withVerticalBar) {
    magnifyingGlass(c);
    // Both bars are 7 long and centred on the lens centre (10, 10), so each end stays 3.5 inside
    // the radius of 7.
    c.line({6.5, 10}, {13.5, 10});
    if (withVerticalBar) c.line({10, 6.5}, {10, 13.5});
}

void pen(SymbolCanvas& c) {
    // A pencil lying from bottom left to top right, its point at (4.5, 19.5).
    c.transformed({12, 12}, 1, 45, {}, [&] {
        // The pencil is drawn upright between x 9.5 and 14.5, with its point at (12, 24), and then
        // turned 45° about the centre.
        QPainterPath body({9.5, 5.5});
        body.lineTo(14.5, 5.5);
        body.lineTo(14.5, 20);
        body.lineTo(12, 24);
        body.lineTo(9.5, 20);
        body.closeSubpath();
        c.stroke(body);
        c.line({9.5, 8.5}, {14.5, 8.5});
    });
}

void scribble(SymbolCanvas& c) {
    QPainterPath wave({2, 20});
    wave.cubicTo(4, 16, 6, 16, 7, 19);
    wave.cubicTo(8, 22, 10.5, 22, 12, 18.5);
    c.stroke(wave);
}

constexpr Entry entries[] = {
    {"keyboard", keyboard},
    // Lying on their side, the blades pointing right: the views that mark
    // an end mirror them for the other end.
    {"scissors",
     [](SymbolCanvas& c) {
         c.line({9.2, 8.6}, {21, 18.5});
         c.line({9.2, 15.4}, {21, 5.5});
         c.circle({6.2, 6.5}, 3.2, false);
         c.circle({6.2, 17.5}, 3.2, false);
     }},
    {"trash",
     [](SymbolCanvas& c) {
         // The bin's path starts and ends on the lid line at y 6, so the lid closes its top; the
         // ribs at x 10 and 14 are each 7 long.
         c.line({3.5, 6}, {20.5, 6});
         c.polyline({{9, 6}, {9, 3.2}, {15, 3.2}, {15, 6}});
         QPainterPath bin({5.5, 6});
         bin.lineTo(6.6, 19);
         bin.quadTo(6.8, 21, 8.8, 21);
         bin.lineTo(15.2, 21);
         bin.quadTo(17.2, 21, 17.4, 19);
         bin.lineTo(18.5, 6);
         c.stroke(bin);
         c.line({10, 10}, {10, 17});
         c.line({14, 10}, {14, 17});
     }},
    {"bookmark", bookmark},
    {"bookmark.slash",
     [](SymbolCanvas& c) {
         bookmark(c);
         c.slash();
     }},
    {"tray.full",
     [](SymbolCanvas& c) {
         // The tray line crosses the full width at y 13 and dips to 15.5 between x 9 and 15.
         QPainterPath tray({2.5, 13});
         tray.lineTo(8, 13);
         tray.lineTo(9, 15.5);
         tray.lineTo(15, 15.5);
         tray.lineTo(16, 13);
         tray.lineTo(21.5, 13);
         c.stroke(tray);
         c.rect({2.5, 5, 19, 15.5}, 3, false);
         c.line({6.5, 8}, {17.5, 8});
         c.line({6.5, 10.5}, {17.5, 10.5});
     }},
    {"folder",
     [](SymbolCanvas& c) {
         QPainterPath folder({2.5, 6});
         folder.quadTo(2.5, 4.5, 4, 4.5);
         // The tab's slope from (8.8, 4.5) to (10.8, 7) meets the body's top edge, and the line at
         // y 10 marks the front flap.
         folder.lineTo(8.8, 4.5);
         folder.lineTo(10.8, 7);
         folder.lineTo(20, 7);
         folder.quadTo(21.5, 7, 21.5, 8.5);
         folder.lineTo(21.5, 18);
         folder.quadTo(21.5, 19.5, 20, 19.5);
         folder.lineTo(4, 19.5);
         folder.quadTo(2.5, 19.5, 2.5, 18);
         folder.closeSubpath();
         c.stroke(folder);
         c.line({2.5, 10}, {21.5, 10});
     }},
    {"lightbulb.fill",
     [](SymbolCanvas& c) {
         c.circle({12, 9}, 6.8, true);
         // The globe's bottom at y 15.8 (9 + 6.8) falls inside the neck polygon, which spans y 12
         // to 16.5, so the two join.
         c.polygon({{8.3, 12}, {15.7, 12}, {14.8, 16.5}, {9.2, 16.5}});
         c.line({9.5, 19}, {14.5, 19});
         c.line({10.5, 21.7}, {13.5, 21.7});
     }},
    {"flashlight.on.fill",
     [](SymbolCanvas& c) {
         c.polygon({{6.5, 7}, {17.5, 7}, {15, 12}, {9, 12}});
         // The body starts at y 11, one above the head's bottom edge at 12, so the two overlap.
         c.rect({9, 11, 6, 11.5}, 1.5, true);
         c.erase([&] { c.circle({12, 15.5}, 1.2, true); });
         c.line({12, 1.5}, {12, 3.8});
         c.line({5.5, 2.5}, {7.2, 4.5});
         c.line({18.5, 2.5}, {16.8, 4.5});
     }},
    {"highlighter",
     [](SymbolCanvas& c) {
         c.transformed({12, 12}, 1, 40, {}, [&] {
             c.rect({8.5, 1.5, 7, 12}, 1.5, false);
             c.polygon({{9.5, 14}, {14.5, 14}, {13.5, 18.5}, {10.5, 18.5}});
         });
         // The underline is drawn outside transformed, so it stays level while the highlighter is
         // tilted.
         c.line({2.5, 21.5}, {10, 21.5});
     }},
    {"pencil.and.scribble",
     [](SymbolCanvas& c) {
         c.transformed({12, 12}, 0.8, 0, {2.5, -2.5}, [&] { pen(c); });
         scribble(c);
     }},
    {"pin.fill",
     [](SymbolCanvas& c) {
         c.rect({7, 2.5, 10, 3.5}, 1.2, true);
         c.polygon({{8.8, 6}, {15.2, 6}, {16.8, 13.2}, {7.2, 13.2}});
         // The needle starts at y 13, 0.2 inside the body's bottom at 13.2, so the two join.
         c.line({12, 13}, {12, 22});
     }},
    {"terminal.fill",
     [](SymbolCanvas& c) {
         c.rect({2, 4, 20, 16}, 3.5, true);
         c.erase([&] {
             // The prompt chevron and the underscore are cut out of the filled window.
             c.polyline({{6.5, 9}, {9.5, 12}, {6.5, 15}});
             c.line({11.5, 15.5}, {16.5, 15.5});
         });
     }},
    {"textformat",
     [](SymbolCanvas& c) {
         c.polyline({{2.5, 19}, {8, 5}, {13.5, 19}});
         c.line({4.6, 14}, {11.4, 14});
         // The circle's right side lies at 17.6 + 3.3 = 20.9, the same x as the stem, so the stem
         // touches it.
         c.circle({17.6, 15.6}, 3.3, false);
         c.line({20.9, 12}, {20.9, 19});
     }},
    {"slider.horizontal.3",
     [](SymbolCanvas& c) {
         constexpr QPointF knobs[] = {{15, 6}, {8, 12}, {17, 18}};
         // Each knob erases a ring of 3.9 around itself before drawing a disc of 2.6. The rows are
         // 6 apart, more than 3.9, so no erase reaches another row's line.
         for (const QPointF knob : knobs) {
             c.line({3, knob.y()}, {21, knob.y()});
             c.erase([&] { c.circle(knob, 3.9, true); });
             c.circle(knob, 2.6, true);
         }
     }},
    {"magnifyingglass", magnifyingGlass},
    {"magnifyingglass.circle", [](SymbolCanvas& c) { circled(c, magnifyingGlass, 0.6); }},
    {"plus.magnifyingglass", [](SymbolCanvas& c) { magnifierWith(c, true); }},
    {"minus.magnifyingglass", [](SymbolCanvas& c) { magnifierWith(c, false); }},
    {"sparkle.magnifyingglass",
     [](SymbolCanvas& c) {
         magnifyingGlass(c);
         // A radius of 4 keeps the sparkle well within the lens, whose radius is 7.
         sparkle(c, {10, 10}, 4);
     }},
    {"sparkles",
     [](SymbolCanvas& c) {
         sparkle(c, {10, 13.5}, 8);
         sparkle(c, {18.5, 5.5}, 3.8);
         sparkle(c, {19, 18}, 2.6);
     }},
    {"wand.and.stars",
     [](SymbolCanvas& c) {
         c.line({3.5, 20.5}, {14.5, 9.5}, c.lineWidth() * 1.3);
         sparkle(c, {18, 6}, 4);
         sparkle(c, {9.5, 4.5}, 2.4);
         sparkle(c, {19.5, 15}, 2.4);
     }},
    {"plus.square.on.square",
     [](SymbolCanvas& c) {
         c.rect({7.5, 2, 14.5, 14.5}, 3, false);
         // The erased square (x 0 to 18, y 6 to 24) reaches 2 past the front square's left and
         // bottom edges and 1.5 past its top and right, cutting the back square's lines there.
         c.erase([&] { c.rect({0, 6, 18, 18}, 4, true); });
         c.rect({2, 7.5, 14.5, 14.5}, 3, false);
         // The plus is centred on the front square, at (2 + 16.5) / 2 = 9.25 and (7.5 + 22) / 2 =
         // 14.75, with arms of 3.55.
         c.line({9.25, 11.2}, {9.25, 18.3});
         c.line({5.7, 14.75}, {12.8, 14.75});
     }},
};

}  // namespace

std::span<const Entry> toolSymbols() { return entries; }

}  // namespace kestrova::platform::symbols
