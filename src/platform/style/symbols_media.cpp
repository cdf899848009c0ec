// Playback, sound and capture devices: transport buttons, speakers,
// microphones, cameras, waveforms.
#include "platform/style/symbol_catalog.h"

#include <QPainterPath>
#include <QPolygonF>

namespace kestrova::platform::symbols {

namespace {

// closeSubpath adds the edge from the last point back to the first, so a stroke draws every side
// and not only the open run of points.
QPainterPath closedPath(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// The apex (19.5, 12) lies on the centre line, and the base stands 15 tall, from 4.5 to 19.5.
void playTriangle(SymbolCanvas& c) { c.polygon({{7, 4.5}, {19.5, 12}, {7, 19.5}}); }

void endTransport(SymbolCanvas& c) {
    // Drawn pointing backwards; the forward one is its mirror image.
    c.rect({4, 5, 2.8, 14}, 1.2, true);
    // The bar spans x 4 to 6.8, so the triangle's tip at (9, 12) stops 2.2 short of it.
    c.polygon({{19.5, 5.5}, {19.5, 18.5}, {9, 12}});
}

QPainterPath speakerBody() { return closedPath({{2.5, 9}, {7, 9}, {12.5, 4.5}, {12.5, 19.5}, {7, 15}, {2.5, 15}}); }

void speakerFilled(SymbolCanvas& c) {
    // Filling and then stroking the same path gives the filled body the outer size of
    // speaker.slash, which strokes that path alone.
    c.fill(speakerBody());
    c.stroke(speakerBody());
}

void microphone(SymbolCanvas& c, bool filled) {
    // A radius of 3.5 on a rect 7 wide makes both ends full half-circles.
    c.rect({8.5, 2.5, 7, 12}, 3.5, filled);
    c.arc({12, 10.5}, 6.5, 180, 180);
    // The stand starts at y 17, which is 10.5 + 6.5, the lowest point of the cradle's circle.
    c.line({12, 17}, {12, 21});
    c.line({8.5, 21}, {15.5, 21});
}

void videoCamera(SymbolCanvas& c, bool filled) {
    c.rect({1.5, 6, 14.5, 12}, 3, filled);
    // The lens starts at x 18, 2 clear of the body's right edge at 16.
    const QPainterPath lens = closedPath({{18, 10.5}, {22.5, 7.5}, {22.5, 16.5}, {18, 13.5}});
    if (filled) c.fill(lens);
    c.stroke(lens);
}

void camera(SymbolCanvas& c, bool filled) {
    const QPainterPath bump = closedPath({{8, 7}, {9.6, 4}, {14.4, 4}, {16, 7}});
    if (filled) {
        c.rect({1.5, 6.5, 21, 14}, 3.5, true);
        c.fill(bump);
        c.stroke(bump);
        // The ring erased at radius 5.3 around a lens of 3.4 leaves a clear band 1.9 wide. The
        // filled bump reaches down to y 7, inside the body, so the two join.
        c.erase([&] { c.circle({12, 13.5}, 5.3, true); });
        c.circle({12, 13.5}, 3.4, true);
    } else {
        c.rect({1.5, 6.5, 21, 14}, 3.5, false);
        // The outline bump starts and ends on the body's top edge at y 6.5, so it stays open at
        // the bottom.
        c.polyline({{8, 6.5}, {9.6, 4}, {14.4, 4}, {16, 6.5}});
        c.circle({12, 13.5}, 4, false);
    }
}

void waveform(SymbolCanvas& c) {
    constexpr double heights[] = {5, 11, 17, 9, 13, 6};
    // The bars sit at x 3, 6.6, … up to 3 + 5 × 3.6 = 21, each centred on y 12; the tallest, 17,
    // spans 3.5 to 20.5.
    for (int i = 0; i < 6; ++i) {
        const double x = 3 + i * 3.6;
        c.line({x, 12 - heights[i] / 2}, {x, 12 + heights[i] / 2});
    }
}

constexpr Entry entries[] = {
    {"play.fill", playTriangle},
    {"pause.fill",
     [](SymbolCanvas& c) {
         c.rect({5.5, 4.5, 4.5, 15}, 1.3, true);
         c.rect({14, 4.5, 4.5, 15}, 1.3, true);
     }},
    {"pause",
     [](SymbolCanvas& c) {
         c.line({8.5, 5}, {8.5, 19}, c.lineWidth() * 1.2);
         c.line({15.5, 5}, {15.5, 19}, c.lineWidth() * 1.2);
     }},
    {"stop.fill", [](SymbolCanvas& c) { c.rect({5, 5, 14, 14}, 3, true); }},
    {"backward.end.fill", endTransport},
    {"forward.end.fill", [](SymbolCanvas& c) { c.mirrored([&] { endTransport(c); }); }},
    {"speaker.wave.2.fill",
     [](SymbolCanvas& c) {
         speakerFilled(c);
         c.arc({12.5, 12}, 4.5, -45, 90);
         c.arc({12.5, 12}, 8, -50, 100);
     }},
    {"speaker.slash",
     [](SymbolCanvas& c) {
         c.stroke(speakerBody());
         c.slash();
     }},
    {"speaker.slash.fill",
     [](SymbolCanvas& c) {
         speakerFilled(c);
         c.slash();
     }},
    {"mic", [](SymbolCanvas& c) { microphone(c, false); }},
    {"mic.fill", [](SymbolCanvas& c) { microphone(c, true); }},
    {"mic.slash.fill",
     [](SymbolCanvas& c) {
         microphone(c, true);
         c.slash();
     }},
    {"video.fill", [](SymbolCanvas& c) { videoCamera(c, true); }},
    {"video.slash",
     [](SymbolCanvas& c) {
         videoCamera(c, false);
         c.slash();
     }},
    {"video.slash.fill",
     [](SymbolCanvas& c) {
         videoCamera(c, true);
         c.slash();
     }},
    {"camera", [](SymbolCanvas& c) { camera(c, false); }},
    {"camera.fill", [](SymbolCanvas& c) { camera(c, true); }},
    {"camera.slash",
     [](SymbolCanvas& c) {
         camera(c, false);
         c.slash();
     }},
    {"waveform", waveform},
    {"waveform.badge.plus",
     [](SymbolCanvas& c) {
         c.transformed({12, 12}, 0.8, 0, {-2, -2}, [&] { waveform(c); });
         // Erasing at 6.5 around a badge of 5.2 keeps a band 1.3 wide clear; the plus is erased at
         // width 1.6, and its arms of 2.8 stay inside the disc.
         c.erase([&] { c.circle({18, 18}, 6.5, true); });
         c.circle({18, 18}, 5.2, true);
         c.erase([&] {
             c.line({18, 15.2}, {18, 20.8}, 1.6);
             c.line({15.2, 18}, {20.8, 18}, 1.6);
         });
     }},
    {"music.note",
     [](SymbolCanvas& c) {
         // The point (9, 18) passed to transformed is the centre of the ellipse's rect, (5 + 8/2,
         // 14.8 + 6.4/2).
         c.transformed({9, 18}, 1, -20, {}, [&] { c.ellipse({5, 14.8, 8, 6.4}, true); });
         // The stem at x 12.6 stands just inside the head's right side at x 13 and carries the
         // flag from its top at y 3.5.
         c.line({12.6, 17.5}, {12.6, 3.5});
         QPainterPath flag({12.6, 3.5});
         flag.cubicTo(14.5, 7, 19, 6.5, 18.5, 11.5);
         c.stroke(flag);
     }},
    {"wind",
     [](SymbolCanvas& c) {
         c.line({2.5, 9.5}, {15, 9.5});
         // This curl's circle has its lowest point at (15, 9.5), where the line before it ends;
         // likewise, the second curl's top point (19, 13.5) meets the middle line.
         c.arc({15, 7}, 2.5, -90, 240);
         c.line({2.5, 13.5}, {19, 13.5});
         c.arc({19, 16}, 2.5, 90, -240);
         c.line({2.5, 17.5}, {10, 17.5});
     }},
};

}  // namespace

std::span<const Entry> mediaSymbols() { return entries; }

}  // namespace kestrova::platform::symbols
