#pragma once

#include "records/mouse_track_data.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kestrova {

// Tells which cursor shape a pointer sample shows. The application's own
// cursor (an override cursor of ours) answers at once when it is an I-beam, a
// hand or a crosshair; otherwise, when the process is trusted for
// accessibility, the X server's name for the cursor on screen decides, asked
// at most once every 50 ms and cached in between.
class CursorShapeResolver {
public:
    // What the resolver reads of the system; the defaults read the real one.
    struct Services {
        std::function<double()> now;                                 // monotonic seconds
        std::function<std::optional<Qt::CursorShape>()> appCursor;   // our own cursor, if any
        std::function<bool()> isTrusted;                             // accessibility trust
        std::function<std::optional<QPointF>()> displayPointer;      // pointer, display space
        std::function<std::vector<QRectF>()> screenFrames;           // pointer-location space
        std::function<std::optional<MouseCursorShape>(QPointF)> accessibilityShape;
    };

    static constexpr double lookupInterval = 0.05;

    CursorShapeResolver();
    explicit CursorShapeResolver(Services services);

    // The shape for a sample with the pointer at `point` (pointer-location space).
    MouseCursorShape currentShape(QPointF point);

    double lastLookupTime() const { return lastLookupTime_; }
    MouseCursorShape cachedShape() const { return cachedShape_; }

    // The shape a standard cursor of ours stands for; nothing for others.
    static std::optional<MouseCursorShape> shapeMatchingCursor(Qt::CursorShape cursor);
    // The shape an X cursor name stands for ("xterm" an I-beam, "hand2" a
    // hand, "crosshair" a crosshair); nothing for the arrow and others.
    static std::optional<MouseCursorShape> shapeForCursorName(const QString& name);
    // A pointer-location point in the global display space, flipped against
    // the union of the screens; unchanged without screens.
    static QPointF globalDisplayPoint(QPointF point, const std::vector<QRectF>& screenFrames);

    // The real lookup: the shape of the cursor the X server shows (the point
    // is where it is shown).
    static std::optional<MouseCursorShape> accessibilityShape(QPointF displayPoint);

private:
    Services services_;
    double lastLookupTime_ = 0;
    MouseCursorShape cachedShape_ = MouseCursorShape::arrow;
};

}  // namespace kestrova
