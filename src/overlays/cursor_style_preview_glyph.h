#pragma once

#include "platform/style/symbol_icons.h"
#include "records/cursor_style.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace kestrova {

// The small picture of a cursor style in the editor's cursor picker: the
// presentation cursors as small copies of their real drawings, every other
// style as a symbol (auto as the arrow beside a smaller text symbol). A pure
// function of its fields.
struct CursorStylePreviewGlyph {
    CursorStyle style = CursorStyle::automatic;
    double baseSize = 16;  // the icon's nominal size in points
    platform::SymbolWeight weight = platform::SymbolWeight::regular;  // of its symbols

    // The space the glyph takes.
    QSizeF size() const;
    // Draws the glyph centred on `centre`; symbols take `symbolColor`, the
    // colour of the surroundings' text.
    void paint(QPainter& painter, QPointF centre, const QColor& symbolColor) const;
};

}  // namespace kestrova
