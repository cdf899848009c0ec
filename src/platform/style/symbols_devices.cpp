// Screens, windows, devices, hands, pointers and eyes.
#include "platform/style/pointer_shapes.h"
#include "platform/style/symbol_catalog.h"
#include "platform/style/symbol_icons.h"

#include <QPainterPath>

namespace kestrova::platform::symbols {

namespace {

// Fills every part that shapes::pointingHand() returns and hands the fingertip point on to
// transformed; hand.point.up.left.fill takes that point from SymbolIcons, so the drawn tip matches
// the fraction the header publishes.
void hand(SymbolCanvas& c, QPointF fingertip, double factor, double degrees) {
    c.transformed({0, 0}, factor, degrees, fingertip, [&] {
        for (const QPainterPath& part : shapes::pointingHand()) c.fill(part);
    });
}

// For cursorarrow the tip is cursorArrowTip times SymbolCanvas::grid: (1 − 0.76) / 2 = 0.12 is the
// left margin of the centred 0.76-wide box, plus 0.18 × 0.76 = 0.1368 into it, giving x 0.2568 and
// y 0.10.
void arrowPointer(SymbolCanvas& c, QPointF tip, double factor) {
    c.transformed({0, 0}, factor, 0, tip, [&] { c.fill(shapes::arrowPointer()); });
}

// A quadratic's midpoint lies halfway between its chord and its control point, so at x 12 the eye
// runs from y 7 (0.25·12 + 0.5·2 + 0.25·12) to y 17, with its corners at x 1.5 and 22.5.
QPainterPath eye() {
    QPainterPath path({1.5, 12});
    path.quadTo(12, 2, 22.5, 12);
    path.quadTo(12, 22, 1.5, 12);
    return path;
}

// Each finger's lower end reaches below the palm's top edge at y 10, so the fingers and the palm
// join into one shape.
void handRaised(SymbolCanvas& c) {
    const double finger = 3.4;
    c.line({7.5, 12}, {7.5, 5.5}, finger);
    c.line({10.8, 11}, {10.8, 3.2}, finger);
    c.line({14.1, 11}, {14.1, 3.8}, finger);
    c.line({17.3, 12.5}, {17.3, 6.8}, finger);
    c.rect({5.8, 10, 13.2, 11.5}, 4.5, true);
    c.line({6.5, 17}, {3.4, 12.8}, finger);
}

void iphone(SymbolCanvas& c) {
    // The body spans x 6.5 to 17.5, and the 3-wide slot near its top is centred on x 12.
    c.rect({6.5, 1.5, 11, 21}, 3, false);
    c.line({10.5, 4.3}, {13.5, 4.3});
}

constexpr Entry entries[] = {
    {"display",
     [](SymbolCanvas& c) {
         c.rect({2, 3.5, 20, 13.5}, 2.2, false);
         c.line({12, 17}, {12, 20.5});
         c.line({8, 20.5}, {16, 20.5});
     }},
    {"desktopcomputer",
     [](SymbolCanvas& c) {
         c.rect({2, 3, 20, 14.5}, 2.2, false);
         c.line({2, 13.8}, {22, 13.8});
         c.polygon({{10.2, 17.5}, {13.8, 17.5}, {14.6, 20.5}, {9.4, 20.5}});
         c.line({7.5, 21}, {16.5, 21});
     }},
    {"macwindow",
     [](SymbolCanvas& c) {
         // The dots sit at y 6, halfway between the window's top at 3.5 and the title-bar line at
         // 8.5, and are 2.5 apart.
         c.rect({2, 3.5, 20, 17}, 3, false);
         c.line({2, 8.5}, {22, 8.5});
         for (double x : {5.4, 7.9, 10.4}) c.circle({x, 6}, 0.85, true);
     }},
    {"app.fill", [](SymbolCanvas& c) { c.rect({3, 3, 18, 18}, 5, true); }},
    {"iphone", iphone},
    {"ipad",
     [](SymbolCanvas& c) {
         c.rect({3.5, 1.5, 17, 21}, 2.5, false);
         c.circle({12, 19.3}, 0.9, true);
     }},
    {"macbook.and.iphone",
     [](SymbolCanvas& c) {
         c.rect({1.5, 4.5, 15, 10.5}, 1.5, false);
         c.line({0.8, 18}, {17.5, 18});
         // The erase must come after the laptop and before the phone. It clears x 15 to 24 and y
         // 7.5 to 23.5, cutting the laptop's right edge at 16.5 and its base line past x 15. That
         // leaves a margin of 1 to 2 around the phone at x 17 to 23.
         c.erase([&] { c.rect({15, 7.5, 9, 16}, 2, true); });
         c.rect({17, 9, 6, 12.5}, 1.6, false);
     }},
    {"hand.raised", handRaised},
    {"hand.draw",
     [](SymbolCanvas& c) {
         c.transformed({12, 12}, 0.7, 0, {3.5, -2.5}, [&] { handRaised(c); });
         QPainterPath squiggle({1.5, 19});
         squiggle.cubicTo(3.5, 14.5, 6.5, 14.5, 6.5, 18);
         squiggle.cubicTo(6.5, 21.5, 10, 22, 12.5, 19.5);
         c.stroke(squiggle);
     }},
    {"hand.tap",
     [](SymbolCanvas& c) {
         hand(c, {10.5, 8.5}, 0.72, 0);
         // Both ripples are centred on the same point passed to hand, with radii 3.8 and 6.8.
         c.arc({10.5, 8.5}, 3.8, 25, 130, c.lineWidth() * 0.8);
         c.arc({10.5, 8.5}, 6.8, 30, 120, c.lineWidth() * 0.8);
     }},
    {"hand.point.up.left.fill",
     [](SymbolCanvas& c) { hand(c, SymbolIcons::pointingHandFingertip * SymbolCanvas::grid, 0.85, -45); }},
    {"cursorarrow",
     [](SymbolCanvas& c) { arrowPointer(c, SymbolIcons::cursorArrowTip * SymbolCanvas::grid, 1); }},
    {"cursorarrow.motionlines",
     [](SymbolCanvas& c) {
         arrowPointer(c, {10.5, 3}, 0.88);
         c.line({2.5, 11}, {7, 11});
         c.line({3.5, 15}, {8.5, 15});
         c.line({5.5, 19}, {10, 19});
     }},
    {"eye.slash",
     [](SymbolCanvas& c) {
         c.stroke(eye());
         c.circle({12, 12}, 3.5, false);
         c.slash();
     }},
    {"eye.slash.fill",
     [](SymbolCanvas& c) {
         c.fill(eye());
         // Erasing a disc of radius 4.6 around a pupil of 2.9 leaves a clear ring 1.7 wide inside
         // the filled eye.
         c.erase([&] { c.circle({12, 12}, 4.6, true); });
         c.circle({12, 12}, 2.9, true);
         c.slash();
     }},
};

}  // namespace

std::span<const Entry> deviceSymbols() { return entries; }

}  // namespace kestrova::platform::symbols
