// Marks, badges and states: checkmarks, crosses, warnings, seals, shields, gears.
#include "platform/style/symbol_catalog.h"

#include <QPainterPath>

#include <cmath>

namespace kestrova::platform::symbols {

// Like xmark and plus, this lies outside the unnamed namespace, so it has external linkage. Its
// stroke is 1.2 times the line width.
void checkmark(SymbolCanvas& c) { c.polyline({{4, 12.5}, {9.5, 18}, {20, 5.5}}, c.lineWidth() * 1.2); }

void xmark(SymbolCanvas& c) {
    c.line({5.5, 5.5}, {18.5, 18.5});
    c.line({18.5, 5.5}, {5.5, 18.5});
}

void plus(SymbolCanvas& c) {
    c.line({12, 4}, {12, 20});
    c.line({4, 12}, {20, 12});
}

namespace {

void exclamationmark(SymbolCanvas& c) {
    // Both the bar's width and the dot's radius come from lineWidth(), so the mark thickens as the
    // weight grows.
    c.line({12, 3.5}, {12, 14.5}, c.lineWidth() * 1.6);
    c.circle({12, 19.8}, c.lineWidth() * 0.95, true);
}

QPainterPath warningTriangle() {
    // The apex is at (12, 3), and the base runs along y 20 from x 2.5 to 21.5.
    QPainterPath path({12, 3});
    path.lineTo(21.5, 20);
    path.lineTo(2.5, 20);
    path.closeSubpath();
    return path;
}

void triangleExclamation(SymbolCanvas& c) {
    // The bar runs from 9 to 13.8 and the dot sits at 17.1, which keeps the mark inside the
    // triangle, above its base at 20.
    c.line({12, 9}, {12, 13.8}, c.lineWidth() * 1.1);
    c.circle({12, 17.1}, c.lineWidth() * 0.7, true);
}

void ellipsisDots(SymbolCanvas& c, double spacing, double radius) {
    // The dots sit at 12 − spacing, 12 and 12 + spacing, so ellipsis, with a spacing of 7, puts
    // them at x 5, 12 and 19.
    for (int i = -1; i <= 1; ++i) c.circle({12 + i * spacing, 12}, radius, true);
}

void numberSign(SymbolCanvas& c) {
    // Each upright leans 1.4 to the left over a drop of 11, and the lower crossbar is shifted 0.5
    // to the left to match.
    c.line({10.6, 6.5}, {9.2, 17.5});
    c.line({15.2, 6.5}, {13.8, 17.5});
    c.line({7, 10}, {17.5, 10});
    c.line({6.5, 14}, {17, 14});
}

void seal(SymbolCanvas& c) {
    QPainterPath path;
    constexpr int points = 24;
    // The 24 points alternate between radius 10.2 and 8.6, one every 15°, which gives 12 tips. The
    // first point starts the path with moveTo.
    for (int i = 0; i < points; ++i) {
        const double angle = i * 2 * M_PI / points;
        const double radius = i % 2 == 0 ? 10.2 : 8.6;
        const QPointF p(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    c.fill(path);
    // This stroke uses a fixed 1 where other calls pass a multiple of lineWidth(), so the seal's
    // edge stays the same at every weight.
    c.stroke(path, 1);
}

QPainterPath shield() {
    // Symmetric about x 12 (24 − 19.8 = 4.2), running from the top point at y 2.2 down to the tip
    // at y 22.
    QPainterPath path({12, 2.2});
    path.lineTo(19.8, 5.2);
    path.lineTo(19.8, 11);
    path.cubicTo(19.8, 16.5, 16, 20, 12, 22);
    path.cubicTo(8, 20, 4.2, 16.5, 4.2, 11);
    path.lineTo(4.2, 5.2);
    path.closeSubpath();
    return path;
}

void lock(SymbolCanvas& c) {
    c.rect({8.2, 11, 7.6, 6.2}, 1, true);
    // The shackle's circle is centred on the body's top edge at (12, 11).
    c.arc({12, 11}, 2.6, 0, 180, c.lineWidth() * 0.8);
}

void gear(SymbolCanvas& c) {
    constexpr int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        // Each tooth is a rect 3.8 wide, centred on x 12 and spanning y 1.6 to 7.6, turned by i ×
        // 45°. The disc of radius 7.6 reaches up to y 4.4 and so overlaps every tooth's base. The
        // hole is erased last, so it cuts through the teeth and the disc alike.
        c.transformed({12, 12}, 1, i * 360.0 / teeth, {}, [&] { c.rect({10.1, 1.6, 3.8, 6}, 1.1, true); });
    }
    c.circle({12, 12}, 7.6, true);
    c.erase([&] { c.circle({12, 12}, 3.3, true); });
}

constexpr Entry entries[] = {
    {"checkmark", checkmark},
    {"checkmark.circle", [](SymbolCanvas& c) { circled(c, checkmark, 0.5); }},
    {"checkmark.circle.fill", [](SymbolCanvas& c) { knockedOutOfDisc(c, checkmark, 0.5); }},
    {"xmark", xmark},
    {"xmark.circle.fill", [](SymbolCanvas& c) { knockedOutOfDisc(c, xmark, 0.55); }},
    {"plus", plus},
    {"exclamationmark", exclamationmark},
    {"exclamationmark.triangle",
     [](SymbolCanvas& c) {
         c.stroke(warningTriangle());
         triangleExclamation(c);
     }},
    {"exclamationmark.triangle.fill",
     [](SymbolCanvas& c) {
         c.fill(warningTriangle());
         c.stroke(warningTriangle());
         c.erase([&] { triangleExclamation(c); });
     }},
    {"ellipsis", [](SymbolCanvas& c) { ellipsisDots(c, 7, 1.9); }},
    {"ellipsis.circle",
     [](SymbolCanvas& c) {
         c.circle({12, 12}, 10, false);
         ellipsisDots(c, 4.5, 1.45);
     }},
    {"number.circle",
     [](SymbolCanvas& c) {
         c.circle({12, 12}, 10, false);
         c.scaled({12, 12}, 0.85, [&] { numberSign(c); });
     }},
    {"number.circle.fill", [](SymbolCanvas& c) { knockedOutOfDisc(c, numberSign, 0.85); }},
    {"record.circle",
     [](SymbolCanvas& c) {
         c.circle({12, 12}, 10, false);
         c.circle({12, 12}, 5.5, true);
     }},
    {"power",
     [](SymbolCanvas& c) {
         // A ring of 296° leaves a 64° gap from 58° to 122°, centred on 90°, where the bar runs
         // from y 3 down to y 12.
         c.arc({12, 13}, 8, 122, 296);
         c.line({12, 3}, {12, 12});
     }},
    {"seal.fill", seal},
    {"checkmark.seal.fill",
     [](SymbolCanvas& c) {
         seal(c);
         // The checkmark is erased at half size about the seal's centre.
         c.erase([&] { c.scaled({12, 12}, 0.5, [&] { checkmark(c); }); });
     }},
    {"checkmark.shield",
     [](SymbolCanvas& c) {
         c.stroke(shield());
         c.scaled({12, 12.5}, 0.5, [&] { checkmark(c); });
     }},
    {"lock.shield.fill",
     [](SymbolCanvas& c) {
         c.fill(shield());
         c.stroke(shield());
         c.erase([&] { lock(c); });
     }},
    {"gear", gear},
    {"gearshape.2",
     [](SymbolCanvas& c) {
         c.transformed({12, 12}, 0.62, 0, {-3.5, 3.5}, [&] { gear(c); });
         c.transformed({12, 12}, 0.42, 22, {5.5, -5.5}, [&] { gear(c); });
     }},
};

}  // namespace

std::span<const Entry> statusSymbols() { return entries; }

}  // namespace kestrova::platform::symbols
