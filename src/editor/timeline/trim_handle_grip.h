#pragma once

#include "editor/timeline/trim_handle_selection.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace kestrova {

namespace platform {
class SystemColors;
}

// The column inside a trim handle: a short bar, the scissors (mirrored for
// the tail handle) and another bar, spread evenly over the column's height.
struct TrimHandleGrip {
    QColor symbolColor;
    TrimHandleSelection end = TrimHandleSelection::head;

    static constexpr double symbolSize = 15;
    static constexpr QSizeF barSize{2, 12};

    // Where the three parts stand in `column`: the top bar, the symbol's
    // square and the bottom bar.
    struct Parts {
        QRectF topBar;
        QRectF symbol;
        QRectF bottomBar;
    };
    static Parts layout(const QRectF& column);

    void paint(QPainter& painter, const QRectF& column, const platform::SystemColors& colors) const;
};

}  // namespace kestrova
