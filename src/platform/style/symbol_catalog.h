#pragma once

#include "platform/style/symbol_canvas.h"

#include <span>
#include <string_view>

// The drawings behind SymbolIcons, one family per source file. Internal to
// the style library.
namespace kestrova::platform::symbols {

using Drawing = void (*)(SymbolCanvas&);

struct Entry {
    std::string_view name;
    Drawing draw;
};

std::span<const Entry> statusSymbols();
std::span<const Entry> mediaSymbols();
std::span<const Entry> arrowSymbols();
std::span<const Entry> shapeSymbols();
std::span<const Entry> toolSymbols();
std::span<const Entry> deviceSymbols();

// Glyphs other families build on.
void checkmark(SymbolCanvas& c);
void xmark(SymbolCanvas& c);
void plus(SymbolCanvas& c);
void sparkle(SymbolCanvas& c, QPointF centre, double radius);
void magnifyingGlass(SymbolCanvas& c);

// `glyph` drawn at `factor` of its size inside a circle outline.
template <class Glyph>
void circled(SymbolCanvas& c, Glyph glyph, double factor = 0.55) {
    c.circle({12, 12}, 10, false);
    c.scaled({12, 12}, factor, [&] { glyph(c); });
}

// A filled disc with `glyph`, drawn at `factor` of its size, cut out of it.
template <class Glyph>
void knockedOutOfDisc(SymbolCanvas& c, Glyph glyph, double factor = 0.55) {
    c.circle({12, 12}, 10.5, true);
    c.erase([&] { c.scaled({12, 12}, factor, [&] { glyph(c); }); });
}

}  // namespace kestrova::platform::symbols
