/*
 * Works out where the source video sits in an output frame. The crop region is clamped into the
 * unit square, and the crop window is scaled by one factor so that it fits either the padded box
 * or the device's screen, then centred. The whole uncropped frame is placed at that same scale,
 * offset so that the crop's corner lands on the video rectangle's corner.
 */
#include "export/video_placement.h"

#include "rendering/export_settings.h"

#include <algorithm>

namespace kestrova {

VideoPlacement videoPlacement(const ExportSettings& settings, QSizeF outputSize, QSizeF sourceSize) {
    const double W = outputSize.width();
    const double H = outputSize.height();
    if (settings.preserveSourceResolution) return {QRectF(0, 0, W, H), QRectF(0, 0, W, H)};
    const double f = settings.paddingFactor();

    QRectF crop(0, 0, 1, 1);
    if (settings.canvasCropEnabled) {
        const VideoCropRegion& region = settings.canvasCropRegion;
        const double width = std::max(std::min(region.width, 1.0), 0.1);
        const double height = std::max(std::min(region.height, 1.0), 0.1);
        // Each side is kept between 0.1 and 1 of the source and the corner stays inside it: x 0.8
        // with width 0.5 becomes 0.5.
        crop = QRectF(std::max(std::min(region.x, 1 - width), 0.0), std::max(std::min(region.y, 1 - height), 0.0),
                      width, height);
    }
    const double w = sourceSize.width();
    const double h = sourceSize.height();
    const double vw = std::max(w * crop.width(), 1.0);
    const double vh = std::max(h * crop.height(), 1.0);
    // Example without a device: W 1920, H 1080, f 0.9 and a 1280 × 720 window give min(1728 /
    // 1280, 972 / 720) = 1.35.
    const double s = settings.deviceFrameType == DeviceFrameType::none
                         ? std::min(W * f / vw, H * f / vh)
                         : fittedScreenSize(settings.deviceFrameType, W * f, H * f, vh / vw).width() / vw;
    const QRectF video((W - s * vw) / 2, (H - s * vh) / 2, s * vw, s * vh);
    const QRectF content(video.x() - crop.x() * s * w, video.y() - crop.y() * s * h, s * w, s * h);
    return {video, content};
}

}  // namespace kestrova
