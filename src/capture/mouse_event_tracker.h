#pragma once

#include "capture/cursor_shape_resolver.h"
#include "capture/mouse_event_tracking.h"

#include <QRectF>

#include <optional>

namespace kestrova {

// Samples the pointer 60 times a second and records left and right presses
// while a display, window, application or region is recorded, in pixels of
// the recorded frame, with the cursor shape of each sample.
class MouseEventTracker : public PointerTracker {
    Q_OBJECT
public:
    // `recordedRect` is the part of the screen the recorded frame shows, in
    // the pointer-location space; without one the primary display's frame (a
    // zero rectangle when there is none).
    MouseEventTracker(std::optional<QRectF> recordedRect, double frameWidth, double frameHeight);

    const QRectF& recordedRectInScreenCoordinates() const { return recordedRect_; }
    CursorShapeResolver& cursorShapeResolver() { return cursorShapeResolver_; }

    // A pointer-location point converted into frame pixels (y flipped so the
    // frame's top edge is 0). Not clamped: points outside the rectangle lie
    // outside the frame.
    static QPointF framePoint(QPointF point, const QRectF& recordedRect, double frameWidth, double frameHeight);

protected:
    void logStarted() override;
    void samplePosition() override;
    void recordClick(bool isLeftClick, double time) override;

private:
    // An empty rectangle has no frame coordinates; nothing is recorded then.
    bool hasRecordableRect() const;

    QRectF recordedRect_;
    CursorShapeResolver cursorShapeResolver_;
};

// The text form of rectangles and points in the trackers' log lines.
QString describeRect(const QRectF& rect);
QString describePoint(QPointF point);

}  // namespace kestrova
