/*
 * Records the pointer against a fixed screen rectangle. PointerTracker drives the timing and calls
 * samplePosition and recordClick; this class converts each pointer location into frame pixels with
 * framePoint and appends it to the track, attaching a cursor shape to positions. When the
 * rectangle has no area, both hooks return without recording anything.
 */
#include "capture/mouse_event_tracker.h"

#include "platform/core/log.h"

namespace kestrova {

QString describeRect(const QRectF& rect) {
    return QStringLiteral("(%1, %2, %3, %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString describePoint(QPointF point) {
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

MouseEventTracker::MouseEventTracker(std::optional<QRectF> recordedRect, double frameWidth, double frameHeight)
    : PointerTracker(MouseTrackSourceKind::screen, frameWidth, frameHeight, QStringLiteral("MouseEventTracker")),
      recordedRect_(recordedRect ? *recordedRect
                                 : platform::PointerSpace::primaryDisplayFrame().value_or(QRectF(0, 0, 0, 0))) {}

// Example: with rect (0, 0, 1440, 900) and a 2880 x 1800 frame, the point (720, 225) maps to x =
// 720 * 2 = 1440 and y = (900 - 225) * 2 = 1350.
QPointF MouseEventTracker::framePoint(QPointF point, const QRectF& rect, double frameWidth, double frameHeight) {
    return {(point.x() - rect.x()) * frameWidth / rect.width(),
            (rect.height() - (point.y() - rect.y())) * frameHeight / rect.height()};
}

bool MouseEventTracker::hasRecordableRect() const {
    // Requiring both sides to be positive keeps framePoint from dividing by a zero width or
    // height.
    return recordedRect_.width() > 0 && recordedRect_.height() > 0;
}

void MouseEventTracker::logStarted() {
    platform::logLine(QStringLiteral("MouseEventTracker: Started tracking in rect ") + describeRect(recordedRect_));
    if (!hasRecordableRect()) {
        platform::logLine(QStringLiteral("MouseEventTracker: Recorded rect is empty; no positions or clicks will be "
                                         "recorded"));
    }
}

void MouseEventTracker::samplePosition() {
    if (!hasRecordableRect()) return;
    const std::optional<QPointF> pointer = pointerLocation();
    if (!pointer) return;
    const QPointF position = framePoint(*pointer, recordedRect_, frameWidth(), frameHeight());
    const MouseCursorShape shape = cursorShapeResolver_.currentShape(*pointer);
    // Positions are stamped with elapsedTime at the moment of sampling, whereas clicks carry the
    // time of their own event.
    trackData_.positions.push_back({elapsedTime(), position, shape});
}

void MouseEventTracker::recordClick(bool isLeftClick, double time) {
    if (!hasRecordableRect()) return;
    const std::optional<QPointF> pointer = pointerLocation();
    if (!pointer) return;
    const QPointF position = framePoint(*pointer, recordedRect_, frameWidth(), frameHeight());
    trackData_.clicks.push_back({time, position, isLeftClick});
    platform::logLine(QStringLiteral("MouseEventTracker: Click at ") + describePoint(position) +
                      QStringLiteral(" at time ") + QString::asprintf("%.2f", time) + QStringLiteral("s"));
}

}  // namespace kestrova
