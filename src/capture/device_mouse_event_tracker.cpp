/*
 * Tracks the pointer over a window that mirrors an iOS device screen, recording positions and
 * clicks in the device frame's coordinates. At preparation the tracker locks onto a mirroring
 * window matched by device name and frame aspect ratio. Failing that, the first click locks onto
 * the window under the pointer. The locked window's bounds are refreshed periodically. A sample or
 * click is kept only when the pointer lies inside the window and its content rectangle, and it is
 * then scaled to frameWidth by frameHeight.
 */
#include "capture/device_mouse_event_tracker.h"

#include "capture/mouse_event_tracker.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace kestrova {

namespace {

DeviceMouseEventTracker::WindowLookup systemWindowLookup() {
    return {[](const std::optional<QString>& name, double ratio) { return bestDeviceWindowCandidate(name, ratio); },
            [](QPointF point) { return topWindowAtPoint(point); },
            [](int64_t number) { return boundsOfWindowNumber(number); }};
}

}  // namespace

DeviceMouseEventTracker::DeviceMouseEventTracker(double frameWidth, double frameHeight,
                                                 std::optional<QString> deviceName,
                                                 std::optional<QRectF> windowContentRect)
    : DeviceMouseEventTracker(frameWidth, frameHeight, std::move(deviceName), windowContentRect,
                              systemWindowLookup()) {}

DeviceMouseEventTracker::DeviceMouseEventTracker(double frameWidth, double frameHeight,
                                                 std::optional<QString> deviceName,
                                                 std::optional<QRectF> windowContentRect, WindowLookup lookup)
    : PointerTracker(MouseTrackSourceKind::iosDevice, frameWidth, frameHeight,
                     QStringLiteral("DeviceMouseEventTracker")),
      deviceName_(std::move(deviceName)), windowContentRect_(windowContentRect), lookup_(std::move(lookup)) {}

std::optional<QPointF> DeviceMouseEventTracker::deviceFramePoint(QPointF p, const QRectF& w,
                                                                 const std::optional<QRectF>& contentRect,
                                                                 double frameWidth, double frameHeight) {
    // Without a content rectangle the whole window is content; c is in window-local coordinates.
    const QRectF c = contentRect.value_or(QRectF(0, 0, w.width(), w.height()));
    if (!(c.width() > 0) || !(c.height() > 0)) return std::nullopt;
    const double lx = p.x() - w.x() - c.left();
    // Points left or right of the content are rejected, while points exactly on an edge are kept.
    if (lx < 0 || lx > c.width()) return std::nullopt;
    // The vertical offset is flipped within the content rectangle. For example, take window
    // (100,50) sized 400x800, no content rectangle, and pointer (300,250). Then lx=200 and
    // ly=800-200=600, and for a 1170x2532 frame the point is (585, 1899).
    const double ly = c.height() - ((p.y() - w.y()) - (w.height() - c.bottom()));
    if (ly < 0 || ly > c.height()) return std::nullopt;
    return QPointF(lx * frameWidth / c.width(), ly * frameHeight / c.height());
}

void DeviceMouseEventTracker::prepareTracking() {
    // Each tracking run starts unlocked, with old bounds dropped and the refresh time zeroed, and
    // then tries an automatic lock.
    trackedWindowNumber_.reset();
    trackedWindowBounds_.reset();
    lastBoundsRefreshTime_ = 0;
    autoLockTargetWindow();
}

void DeviceMouseEventTracker::autoLockTargetWindow() {
    // An existing lock is kept as it is.
    if (trackedWindowNumber_) return;
    // The height is clamped to 1, so a zero height cannot divide by zero.
    const double ratio = frameWidth() / std::max(frameHeight(), 1.0);
    if (const auto window = lookup_.bestMirroringWindow(deviceName_, ratio)) {
        lockOnto(*window, QStringLiteral("DeviceMouseEventTracker: Auto-locked to window #"));
    }
}

void DeviceMouseEventTracker::lockOnto(const OnScreenWindowInfo& window, const QString& logPrefix) {
    trackedWindowNumber_ = window.windowNumber;
    trackedWindowBounds_ = window.bounds;
    // Locking counts as a bounds refresh, so trackedBounds does not query again until the interval
    // has passed.
    lastBoundsRefreshTime_ = platform::monotonicSeconds();
    platform::logLine(logPrefix + QString::number(window.windowNumber) + QStringLiteral(" owner=") + window.ownerName +
                      QStringLiteral(" name=") + window.windowName + QStringLiteral(" bounds=") +
                      describeRect(window.bounds));
}

void DeviceMouseEventTracker::logStarted() {
    platform::logLine(
        QStringLiteral("DeviceMouseEventTracker: Started tracking (waiting for first click to lock target window)"));
}

void DeviceMouseEventTracker::refreshBounds() {
    // Requires a locked window. A failed query keeps the last known bounds but still resets the
    // timer.
    if (const auto bounds = lookup_.windowBounds(*trackedWindowNumber_)) trackedWindowBounds_ = *bounds;
    lastBoundsRefreshTime_ = platform::monotonicSeconds();
}

std::optional<QRectF> DeviceMouseEventTracker::trackedBounds() {
    if (!trackedWindowNumber_) return std::nullopt;
    // During sampling the bounds are queried again at most once per boundsRefreshInterval.
    if (platform::monotonicSeconds() - lastBoundsRefreshTime_ >= boundsRefreshInterval) refreshBounds();
    return trackedWindowBounds_;
}

void DeviceMouseEventTracker::samplePosition() {
    const std::optional<QRectF> bounds = trackedBounds();
    // With no locked window nothing is sampled until a click locks one.
    if (!bounds) return;
    const std::optional<QPointF> pointer = pointerLocation();
    if (!pointer || !rectContainsPoint(*bounds, *pointer)) return;
    if (const auto point = deviceFramePoint(*pointer, *bounds, windowContentRect_, frameWidth(), frameHeight())) {
        // Positions are stamped with the elapsed time and leave the third field empty.
        trackData_.positions.push_back({elapsedTime(), *point, std::nullopt});
    }
}

void DeviceMouseEventTracker::recordClick(bool isLeftClick, double time) {
    const std::optional<QPointF> pointer = pointerLocation();
    if (!pointer) return;
    // With no lock yet, the click locks onto the window under the pointer; a click over no window
    // is dropped.
    if (!trackedWindowNumber_) {
        const auto window = lookup_.windowAtPoint(*pointer);
        if (!window) return;
        lockOnto(*window, QStringLiteral("DeviceMouseEventTracker: Locked to window #"));
    }
    // A click always refreshes the bounds, regardless of the interval, so a moved window is
    // measured before the click is mapped.
    refreshBounds();
    if (!trackedWindowBounds_ || !rectContainsPoint(*trackedWindowBounds_, *pointer)) return;
    const auto point = deviceFramePoint(*pointer, *trackedWindowBounds_, windowContentRect_, frameWidth(), frameHeight());
    if (!point) return;
    // A kept click adds both a position and a click at the same time, so the track passes through
    // the click point.
    trackData_.positions.push_back({time, *point, std::nullopt});
    trackData_.clicks.push_back({time, *point, isLeftClick});
}

}  // namespace kestrova
