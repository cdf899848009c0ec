/*
 * Computes where the video lies in a canvas and how to carry values authored in the editor's
 * preview into an output canvas. cropWindow limits the crop region, and videoLayout turns it and
 * the source size into the visible window and the whole uncropped content rectangle. The preview
 * conversions run videoLayout twice, once on the preview canvas and once on the output, and
 * compare the two windows. The zoom helpers first turn NaN or out-of-range zoom values into usable
 * ones, then zoomedVideoPlacement and zoomedCanvasPoint apply one formula, so points follow the
 * zoomed picture.
 */
#include "rendering/exact/export_frame_geometry.h"

#include "rendering/export_settings.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

constexpr QSizeF kDefaultPreviewSize(1440, 900);

}  // namespace

QRectF cropWindow(const ExportSettings& settings) {
    if (!settings.canvasCropEnabled) return {0, 0, 1, 1};
    const VideoCropRegion& region = settings.canvasCropRegion;
    // Width and height are limited first, because the allowed range of x and y depends on them.
    const double width = std::clamp(region.width, 0.1, 1.0);
    const double height = std::clamp(region.height, 0.1, 1.0);
    // For example x 0.8 with width 0.5 becomes x 0.5, so the window ends exactly at the frame's
    // right edge.
    return {std::clamp(region.x, 0.0, 1 - width), std::clamp(region.y, 0.0, 1 - height), width, height};
}

ExportVideoLayout videoLayout(const ExportSettings& settings, QSizeF sourceSize, QSizeF canvas) {
    const double canvasWidth = canvas.width();
    const double canvasHeight = canvas.height();
    // Keeping the source resolution ignores crop, padding and device frame alike.
    if (settings.preserveSourceResolution) {
        const QRectF whole(0, 0, canvasWidth, canvasHeight);
        return {whole, whole};
    }
    const double factor = settings.paddingFactor();
    const QRectF crop = cropWindow(settings);
    const QSizeF available(canvasWidth * factor, canvasHeight * factor);
    // Each cropped side is at least 1 pixel, so the divisions below never divide by zero.
    const QSizeF cropped(std::max(crop.width() * sourceSize.width(), 1.0),
                         std::max(crop.height() * sourceSize.height(), 1.0));
    double scale = 0;
    if (settings.deviceFrameType != DeviceFrameType::none) {
        const QSizeF screen = fittedScreenSize(settings.deviceFrameType, available.width(), available.height(),
                                               cropped.height() / cropped.width());
        // With a device frame, the scale comes from the device's fitted screen width rather than
        // from the available box.
        scale = screen.width() / cropped.width();
    } else {
        // Fit inside the padded box: for a 1600 × 900 box and a 1000 × 1000 crop the ratios are
        // 1.6 and 0.9, so the scale is 0.9 and the window is 900 × 900, centred.
        scale = std::min(available.width() / cropped.width(), available.height() / cropped.height());
    }
    const QRectF videoRect((canvasWidth - cropped.width() * scale) / 2, (canvasHeight - cropped.height() * scale) / 2,
                           cropped.width() * scale, cropped.height() * scale);
    // The content rectangle starts before the window by the crop's offset in scaled source pixels:
    // crop x 0.25 of a 1920-pixel source at scale 0.5 puts it 240 left of the window.
    const QRectF contentRect(videoRect.x() - crop.x() * sourceSize.width() * scale,
                             videoRect.y() - crop.y() * sourceSize.height() * scale, sourceSize.width() * scale,
                             sourceSize.height() * scale);
    return {videoRect, contentRect};
}

QSizeF previewCanvasSize(const ExportSettings& settings) {
    // Each side falls back on its own, so a known width can pair with the default height.
    return {settings.sourcePreviewWidth > 0 ? settings.sourcePreviewWidth : kDefaultPreviewSize.width(),
            settings.sourcePreviewHeight > 0 ? settings.sourcePreviewHeight : kDefaultPreviewSize.height()};
}

double previewToOutputScale(const ExportSettings& settings, QSizeF sourceSize, QSizeF outputSize) {
    const QSizeF preview = previewCanvasSize(settings);
    const QRectF inPreview = videoLayout(settings, sourceSize, preview).videoRect;
    const QRectF inOutput = videoLayout(settings, sourceSize, outputSize).videoRect;
    // For example a window 1000 wide in the preview and 2000 wide in the output gives 2 output
    // pixels per preview point.
    if (inPreview.width() > 0 && inPreview.height() > 0) return inOutput.width() / inPreview.width();
    return outputSize.width() / std::max(preview.width(), 1.0);
}

QPointF previewPointToOutput(const ExportSettings& settings, QSizeF sourceSize, QSizeF outputSize, QPointF point) {
    const QSizeF preview = previewCanvasSize(settings);
    const QRectF inPreview = videoLayout(settings, sourceSize, preview).videoRect;
    const QRectF inOutput = videoLayout(settings, sourceSize, outputSize).videoRect;
    // The stored fraction is first turned into preview points, then into a position within the
    // preview's window; u and v lie outside 0...1 for a point outside that window.
    const double u = (point.x() * preview.width() - inPreview.left()) / std::max(inPreview.width(), 1.0);
    const double v = (point.y() * preview.height() - inPreview.top()) / std::max(inPreview.height(), 1.0);
    return {inOutput.left() + u * inOutput.width(), inOutput.top() + v * inOutput.height()};
}

double videoCornerRadius(const ExportSettings& settings) {
    // Square corners at source resolution or without a background; otherwise the settings' radius.
    return !settings.preserveSourceResolution && !settings.background.isNone() ? settings.cornerRadius : 0;
}

QRectF ZoomedVideoPlacement::rect(const QRectF& window) const {
    QRectF placed(QPointF(), size);
    placed.moveCenter(window.center() + offset);
    return placed;
}

// Values below 1 are raised to 1, so the video never shrinks below its window.
double effectiveZoom(double zoom) { return std::isnan(zoom) ? 1 : std::max(zoom, 1.0); }

double effectiveZoomCenter(double center) { return std::isnan(center) ? 0.5 : std::clamp(center, 0.0, 1.0); }

ZoomedVideoPlacement zoomedVideoPlacement(const QRectF& videoRect, const QRectF& contentRect, double zoom,
                                          double centerX, double centerY) {
    const double z = effectiveZoom(zoom);
    const double ux = effectiveZoomCenter(centerX);
    const double uy = effectiveZoomCenter(centerY);
    // The content's centre offset from the window's centre, zero without a crop; the zoom scales
    // it along with the picture.
    const QPointF cropShift = contentRect.center() - videoRect.center();
    return {contentRect.size() * z,
            {z * cropShift.x() + (0.5 - ux) * videoRect.width() * z,
             z * cropShift.y() + (0.5 - uy) * videoRect.height() * z}};
}

QPointF zoomedCanvasPoint(QPointF unzoomed, const ExportVideoLayout& layout, double zoom, double centerX,
                          double centerY) {
    const QRectF& window = layout.videoRect;
    const double z = effectiveZoom(zoom);
    const QPointF middle = window.center();
    // The same terms as the placement's offset, so the window's centre lands exactly on the zoomed
    // picture's centre plus that offset.
    return {middle.x() + z * (unzoomed.x() - middle.x()) + z * (0.5 - effectiveZoomCenter(centerX)) * window.width(),
            middle.y() + z * (unzoomed.y() - middle.y()) + z * (0.5 - effectiveZoomCenter(centerY)) * window.height()};
}

QPointF canvasPointForSourcePoint(QPointF point, QSizeF frameSize, const ExportVideoLayout& layout, double zoom,
                                  double centerX, double centerY) {
    const QRectF& content = layout.contentRect;
    // Sides of 1 or less count as 1, which guards the divisions below against zero.
    const double frameWidth = frameSize.width() > 1 ? frameSize.width() : 1;
    const double frameHeight = frameSize.height() > 1 ? frameSize.height() : 1;
    // For example a 1920-wide frame on 960-wide content puts source x 960 at content.left() + 480.
    const QPointF unzoomed(content.left() + point.x() * content.width() / frameWidth,
                           content.top() + point.y() * content.height() / frameHeight);
    return zoomedCanvasPoint(unzoomed, layout, zoom, centerX, centerY);
}

}  // namespace kestrova
