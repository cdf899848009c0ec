/*
 * Works out where the screen video and the device video of a dual recording sit inside the video
 * window for each layout. It also provides the aspect helpers and the transform for zooming the
 * whole arrangement. arrangeDualVideo dispatches on the layout to the side-by-side or
 * picture-in-picture helper. These fill one DualVideoArrangement, with panes, divider and inset in
 * window coordinates. The inset's height comes from pictureInPictureAspect, which uses
 * iosScreenAspect for a framed device.
 */
#include "rendering/exact/dual_video_arrangement.h"

#include "project/dual_video_settings.h"

#include <algorithm>

namespace kestrova {

namespace {

constexpr double kDividerWidth = 8;
constexpr double kPlainPictureInPictureAspect = 13.0 / 6.0;
constexpr double kPictureInPictureMaxHeight = 0.8;

// Two panes and the divider between them, as one row centred in the window.
// Each pane gives half the divider's width; a ratio near 0 or 1 leaves the
// narrow pane 0 wide rather than negative.
DualVideoArrangement sideBySide(DualVideoSource left, DualVideoSource right, double ratio, QSizeF window,
                                double radius) {
    // With a window 1000 wide at ratio 0.5, each pane is 496 wide and the row is exactly 1000. At
    // ratio 0, left clamps to 0 and right is 996, so the row is 1004 wide and x becomes -2.
    const double leftWidth = std::max(window.width() * ratio - kDividerWidth / 2, 0.0);
    const double rightWidth = std::max(window.width() * (1 - ratio) - kDividerWidth / 2, 0.0);
    const double x = (window.width() - (leftWidth + kDividerWidth + rightWidth)) / 2;
    const double height = window.height();
    DualVideoArrangement arrangement;
    arrangement.panes.push_back({left, {x, 0, leftWidth, height}, radius});
    arrangement.divider = QRectF(x + leftWidth, 0, kDividerWidth, height);
    arrangement.panes.push_back({right, {x + leftWidth + kDividerWidth, 0, rightWidth, height}, radius});
    return arrangement;
}

DualVideoArrangement pictureInPicture(DualVideoSource base, DualVideoSource inset, const DualVideoSettings& settings,
                                      QSizeF window, double radius) {
    const double width = window.width() * settings.pipScale;
    // The aspect is height over width, capped at 80 % of the window: pipScale 0.3 in a 1000x600
    // window gives width 300, a 13:6 height of 650, capped to 480.
    const double height = std::min(width * pictureInPictureAspect(settings.iosDeviceFrameType),
                                   kPictureInPictureMaxHeight * window.height());
    QRectF rect(0, 0, width, height);
    const QPointF centre = settings.pipCustomPosition;
    // The position is a fraction of the window, so (0.5, 0.5) centres the inset; nothing keeps the
    // rectangle inside the window.
    rect.moveCenter({window.width() * centre.x(), window.height() * centre.y()});
    const DualVideoSettings::CodableColor& border = settings.pipBorderColor;
    DualVideoArrangement arrangement;
    arrangement.panes.push_back({base, QRectF(QPointF(), window), radius});
    arrangement.pictureInPicture = DualVideoPictureInPicture{
        {inset, rect, 0},
        settings.pipCornerRadius,
        settings.pipBorderWidth,
        QColor::fromRgbF(float(border.r), float(border.g), float(border.b), float(border.a)),
        settings.pipShadowEnabled,
    };
    return arrangement;
}

}  // namespace

DualVideoArrangement arrangeDualVideo(const DualVideoSettings& settings, QSizeF window, double paneRadius) {
    const QRectF whole(QPointF(), window);
    switch (settings.layout) {
    case DualVideoLayout::macOnly: return {{{DualVideoSource::mac, whole, paneRadius}}, {}, {}};
    case DualVideoLayout::iosOnly: return {{{DualVideoSource::ios, whole, paneRadius}}, {}, {}};
    case DualVideoLayout::sideBySide:
        return sideBySide(DualVideoSource::mac, DualVideoSource::ios, settings.sideBySideRatio, window, paneRadius);
    case DualVideoLayout::iosSideBySide:
        return sideBySide(DualVideoSource::ios, DualVideoSource::mac, settings.sideBySideRatio, window, paneRadius);
    case DualVideoLayout::pipIosOnMac:
        return pictureInPicture(DualVideoSource::mac, DualVideoSource::ios, settings, window, paneRadius);
    case DualVideoLayout::pipMacOnIos:
        return pictureInPicture(DualVideoSource::ios, DualVideoSource::mac, settings, window, paneRadius);
    }
    // Reached only for a layout value outside the listed ones, giving an arrangement with no
    // panes.
    return {};
}

double iosScreenAspect(DeviceFrameType type) {
    switch (type) {
    case DeviceFrameType::none: return 0;
    case DeviceFrameType::iphone17Pro: return 932.0 / 430.0;
    case DeviceFrameType::iphoneAir: return 852.0 / 393.0;
    case DeviceFrameType::ipadPro13: return 1366.0 / 1024.0;
    case DeviceFrameType::ipadMini: return 1133.0 / 744.0;
    }
    return 0;
}

double pictureInPictureAspect(DeviceFrameType type) {
    // Without a frame iosScreenAspect gives 0, so a fixed 13:6 box is used instead.
    if (type == DeviceFrameType::none) return kPlainPictureInPictureAspect;
    return frameAspectRatio(type, iosScreenAspect(type));
}

QTransform DualVideoZoomModifier::transform(const QRectF& content) const {
    if (!enabled) return {};
    const QPointF centre = content.center();
    // Applied to points left to right: the centre is moved to the origin, scaled, then moved back
    // plus the pan. With zoom 2 about (50, 50) and pan (10, 0), the point (60, 50) goes to (80,
    // 50).
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(zoom, zoom) *
           QTransform::fromTranslate(centre.x() + panX, centre.y() + panY);
}

}  // namespace kestrova
