#pragma once

#include "capture/mouse_event_tracking.h"
#include "capture/on_screen_window_lookup.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace kestrova {

// The pointer tracker of a USB iPhone or iPad recording: the desktop pointer
// acts on the device through the window mirroring its screen. The tracker
// locks onto that window (at once when a mirroring window is found, else at
// the first click on an ordinary window) and records positions and clicks
// inside the device's picture, in pixels of the recorded device video,
// without cursor shapes.
class DeviceMouseEventTracker : public PointerTracker {
    Q_OBJECT
public:
    // What the tracker asks of the window list; the defaults read the real one.
    struct WindowLookup {
        std::function<std::optional<OnScreenWindowInfo>(const std::optional<QString>&, double)> bestMirroringWindow;
        std::function<std::optional<OnScreenWindowInfo>(QPointF)> windowAtPoint;
        std::function<std::optional<QRectF>(int64_t)> windowBounds;
    };

    static constexpr double boundsRefreshInterval = 0.25;

    // `windowContentRect`: where the device screen lies inside the mirroring
    // window (window points from its top-left corner, y down); none when it
    // fills the window.
    DeviceMouseEventTracker(double frameWidth, double frameHeight, std::optional<QString> deviceName,
                            std::optional<QRectF> windowContentRect);
    DeviceMouseEventTracker(double frameWidth, double frameHeight, std::optional<QString> deviceName,
                            std::optional<QRectF> windowContentRect, WindowLookup lookup);

    std::optional<int64_t> trackedWindowNumber() const { return trackedWindowNumber_; }
    std::optional<QRectF> trackedWindowBounds() const { return trackedWindowBounds_; }

    // A pointer-location point inside window bounds `windowBounds` converted
    // into device-video pixels; nothing outside the device's content (its
    // edges are inside).
    static std::optional<QPointF> deviceFramePoint(QPointF point, const QRectF& windowBounds,
                                                   const std::optional<QRectF>& contentRect, double frameWidth,
                                                   double frameHeight);

protected:
    void prepareTracking() override;
    void logStarted() override;
    void samplePosition() override;
    void recordClick(bool isLeftClick, double time) override;

private:
    void autoLockTargetWindow();
    void lockOnto(const OnScreenWindowInfo& window, const QString& logPrefix);
    std::optional<QRectF> trackedBounds();
    void refreshBounds();

    const std::optional<QString> deviceName_;
    const std::optional<QRectF> windowContentRect_;
    WindowLookup lookup_;
    std::optional<int64_t> trackedWindowNumber_;
    std::optional<QRectF> trackedWindowBounds_;
    double lastBoundsRefreshTime_ = 0;
};

}  // namespace kestrova
