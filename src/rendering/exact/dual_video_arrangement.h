#pragma once

#include "records/device_frame.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>
#include <vector>

namespace kestrova {

struct DualVideoSettings;

// Where the two videos of a dual recording go inside the video window: the
// computer's screen ("mac") and the phone or tablet ("ios"), alone, side by
// side with a divider, or one as a picture-in-picture over the other.
// Rectangles are in the window's coordinates (origin at its top-left corner).
enum class DualVideoSource { mac, ios };

struct DualVideoPane {
    DualVideoSource source = DualVideoSource::mac;
    QRectF rect;
    // The pane's picture is cut to a continuous rounded rectangle of this
    // radius (an ios pane in a device frame is framed instead).
    double cornerRadius = 0;
};

struct DualVideoPictureInPicture {
    DualVideoPane pane;  // never rounded: the border carries the corners
    double borderRadius = 0;
    double borderWidth = 0;
    QColor borderColor;
    bool shadow = false;
};

struct DualVideoArrangement {
    // Full-size panes, left to right.
    std::vector<DualVideoPane> panes;
    // The bar between side-by-side panes.
    std::optional<QRectF> divider;
    // Over the full-size pane.
    std::optional<DualVideoPictureInPicture> pictureInPicture;
};

// The arrangement of `settings` in a window of `window` size, full-size panes
// rounded by `paneRadius`. Side-by-side panes give 8 of the width to the
// divider and never go below 0 wide; the left pane takes the side-by-side
// ratio of the width. The picture-in-picture is `pipScale` of the window wide,
// as tall as its device (or 13:6) allows up to 80 % of the window, centred on
// `pipCustomPosition`, and may reach beyond the window.
DualVideoArrangement arrangeDualVideo(const DualVideoSettings& settings, QSizeF window, double paneRadius);

// Screen height / width of the phone or tablet in each device frame; 0 for
// none.
double iosScreenAspect(DeviceFrameType type);

// Height / width of the picture-in-picture box: the device's outer shape in a
// frame, 13:6 without one.
double pictureInPictureAspect(DeviceFrameType type);

// The zoom of a dual arrangement as a whole: scaled by `zoom` about its
// centre, then moved by (panX, panY) (y down). The layout keeps its size, so
// the window's clip still bounds it.
struct DualVideoZoomModifier {
    bool enabled = false;
    double zoom = 1;
    double panX = 0;
    double panY = 0;

    // The transform for content laid out at `content`; identity when off.
    QTransform transform(const QRectF& content) const;
};

}  // namespace kestrova
