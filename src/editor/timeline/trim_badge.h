#pragma once

#include "editor/timeline/trim_handle_selection.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrova {

namespace platform {
class SystemColors;
}

// The badge that names a trim point while a trim handle is dragged: the
// scissors (mirrored for the tail) and "In" or "Out" with the trim time, on
// a rounded chip, orange when highlighted. It keeps its own size.
struct TrimBadge {
    TrimHandleSelection end = TrimHandleSelection::head;
    // 0 plain, 1 highlighted; in between while the highlight eases in or out.
    double highlight = 0;
    double time = 0;
    // The timeline's duration, to which the shown time is held.
    double duration = 0;

    // "In 00:05.00" or "Out 01:12.40".
    QString text() const;
    QSizeF size() const;
    // The badge's chip centred on `centre`.
    QRectF rect(QPointF centre) const { return QRectF(centre - QPointF(size().width(), size().height()) / 2, size()); }
    void paint(QPainter& painter, QPointF centre, const platform::SystemColors& colors) const;
};

}  // namespace kestrova
