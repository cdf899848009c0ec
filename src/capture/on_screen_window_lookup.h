#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova {

// One on-screen window, with its bounds in the pointer-location space (origin
// at the bottom-left of the primary display, y upward).
struct OnScreenWindowInfo {
    int64_t windowNumber = 0;
    int32_t ownerPID = 0;
    QString ownerName;
    QString windowName;
    QRectF bounds;
    int64_t layer = 0;
    double alpha = 1.0;
};

// One screen as the bounds conversion sees it: its frame in the
// pointer-location space, and its display bounds in the display space (none
// when the screen has no display number).
struct ScreenGeometry {
    QRectF frame;
    std::optional<QRectF> displayBounds;
};

// This process's identifier, read once; the window searches skip its windows.
int32_t currentProcessIdentifier();

// The screens now, primary first.
std::vector<ScreenGeometry> currentScreenGeometry();

// The screen overlapping `rect` (display space), with the overlap's area;
// nothing when the screen has no display number or does not overlap it.
std::optional<double> displayOverlapForScreen(const ScreenGeometry& screen, const QRectF& rect);

// Converts a window-list rectangle (display space) into the pointer-location
// space, relative to the screen holding most of it (the earlier screen on a
// tie); against the union of the screens when none holds any of it; unchanged
// without screens.
QRectF screenRectFromWindowListRect(const QRectF& rect, const std::vector<ScreenGeometry>& screens);

// The window list now, front to back, bounds converted; nothing when it
// cannot be read.
std::optional<std::vector<OnScreenWindowInfo>> onScreenWindowList();

// The front-most ordinary window (layer 0 to 2, alpha above 0.01, another
// process's, at least 80 x 80 points) containing `point` (pointer-location
// space; left and bottom edges inside, right and top edges outside).
std::optional<OnScreenWindowInfo> topWindowAtPoint(const std::vector<OnScreenWindowInfo>& windows, QPointF point,
                                                   int32_t ownPID);
std::optional<OnScreenWindowInfo> topWindowAtPoint(QPointF point);

// The window most likely to mirror the named device, scored by the words of
// its owner and title, its shape against `aspectRatio` (frame width / height)
// and its size; only a score of at least 3 counts.
double deviceWindowScore(const OnScreenWindowInfo& window, const std::optional<QString>& deviceName,
                         double aspectRatio);
std::optional<OnScreenWindowInfo> bestDeviceWindowCandidate(const std::vector<OnScreenWindowInfo>& windows,
                                                            const std::optional<QString>& deviceName,
                                                            double aspectRatio, int32_t ownPID);
std::optional<OnScreenWindowInfo> bestDeviceWindowCandidate(const std::optional<QString>& deviceName,
                                                            double aspectRatio);

// The current bounds of a listed window, whatever its layer, size or owner.
std::optional<QRectF> boundsOfWindowNumber(int64_t windowNumber);

// The rectangle test of the trackers: minimum edges inside, maximum edges outside.
bool rectContainsPoint(const QRectF& rect, QPointF point);

}  // namespace kestrova
