#pragma once

#include "records/device_frame.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;
class QPainterPath;

namespace kestrova {

struct DeviceFrameGeometry;
struct DropShadow;

// A recording's screen inside a device bezel: a metal body with its glass
// surround, side or top keys, the camera pill or dot, highlights, glare and
// shadows, for every model and finish, all worked out from the screen size.
// A pure function of its fields, drawn on any thread.
struct DeviceFrameView {
    DeviceFrameType frameType = DeviceFrameType::none;
    DeviceFrameColor frameColor = DeviceFrameColor::deepSpace;
    QSizeF screenSize;  // the size the screen content is shown at

    // Draws the screen content into `screen` (the screen's rectangle in the
    // painter's coordinates), cutting it to `outline`, the screen's rounded
    // shape, with antialiased edges (fillWithVideoImage does both).
    using ScreenContent = std::function<void(QPainter& painter, const QRectF& screen, const QPainterPath& outline)>;

    // The whole drawing's size, keys included.
    QSizeF size() const;

    // Draws the device with the frame's top-left corner at `topLeft`. The
    // bezel is rendered once per model, finish, size and device transform and
    // then composited (PictureCache); only the screen is drawn every time.
    void paint(QPainter& painter, QPointF topLeft, const ScreenContent& content) const;

    // Draws the shadow that the device, cut to its frame, casts beneath
    // itself (the shadow of a framed screen in an exported frame).
    void paintFrameShadow(QPainter& painter, QPointF topLeft, const DropShadow& shadow) const;

private:
    // What lies beneath the screen: the soft shadow, keys, body, glass and
    // lip; and what lies over it: the screen's edge, the glare and the camera.
    void paintUnderScreen(QPainter& painter, const DeviceFrameGeometry& geometry) const;
    void paintOverScreen(QPainter& painter, const DeviceFrameGeometry& geometry) const;
    void paintKeys(QPainter& painter, const DeviceFrameGeometry& geometry) const;
    void paintBody(QPainter& painter, const DeviceFrameGeometry& geometry) const;
};

}  // namespace kestrova
