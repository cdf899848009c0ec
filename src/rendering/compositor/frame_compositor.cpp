/*
 * Builds a layer tree sized to the output, with background, video, secondary video, annotation and
 * cursor sublayers added in that order. The background is drawn once in the constructor. For each
 * frame, updateVideoLayer sets the main video picture and its rectangle, and renderToPixelBuffer
 * renders the tree into a newly allocated VideoFrame. videoFrameRect and previewToOutputScale
 * place the video and map preview units to output units using the padding and crop settings.
 */
#include "rendering/compositor/frame_compositor.h"

#include "platform/media/frame_image.h"
#include "rendering/aspect_scaled_rect.h"
#include "rendering/linear_gradient.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace kestrova {

namespace {

// One frame at 60 fps, the tolerance given to every camera reader.
constexpr double kCameraTolerance = 1.0 / 60;
// Used when the settings give no positive preview size.
constexpr double kDefaultPreviewWidth = 1440;
constexpr double kDefaultPreviewHeight = 900;

// The video's shadow: black at half opacity, blurred by 20, 10 pixels down.
DropShadow videoShadow() {
    DropShadow shadow;
    shadow.color = Qt::black;
    shadow.opacity = 0.5;
    shadow.radius = 20;
    shadow.offset = QPointF(0, -10);
    return shadow;
}

// Each 32-bit pixel's top byte is tested, stopping at the first one below 0xFF; an empty image
// counts as opaque.
bool isOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] >> 24) != 0xFF) return false;
        }
    }
    return true;
}

// A gradient running at `angle` degrees across a picture of `size`: 0 from
// left to right, 90 from bottom to top.
QImage gradientPicture(const ExportBackground::Gradient& gradient, QSize size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) return picture;
    picture.fill(Qt::transparent);
    // Converts degrees to radians.
    const double a = gradient.angle * std::numbers::pi / 180;
    // Unit points with y up, then pixels with y down.
    const auto pixel = [&](double ux, double uy) { return QPointF(ux * size.width(), (1 - uy) * size.height()); };
    // The line runs through the centre. At angle 0 it starts at (0, h/2) and ends at (w, h/2); at
    // angle 90 it starts at (w/2, h) and ends at (w/2, 0).
    const std::optional<QLinearGradient> fill =
        evenlySpacedGradient(gradient.colors, pixel(0.5 - 0.5 * std::cos(a), 0.5 - 0.5 * std::sin(a)),
                             pixel(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)));
    // When no gradient is produced, the picture stays transparent.
    if (fill) QPainter(&picture).fillRect(picture.rect(), *fill);
    return picture;
}

// A picture filling `size` with its aspect kept, centred, the overflow cut.
QImage aspectFillPicture(const QImage& image, QSize size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // An empty source or a failed allocation gives a null picture, so the layer gets no contents.
    if (picture.isNull() || image.isNull()) return {};
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(centredAspectRect(image.size(), QRectF(picture.rect()), true), image);
    return picture;
}

}  // namespace

FrameCompositor::FrameCompositor(QSizeF outputSize, ExportSettings settings)
    : outputSize_(outputSize), settings_(std::move(settings)), cameraFrames_(kCameraTolerance, settings_.packageFolder) {
    const QRectF bounds(QPointF(0, 0), outputSize_);
    root_.frame = bounds;
    backgroundLayer_ = &root_.addSublayer();
    videoLayer_ = &root_.addSublayer();
    secondaryVideoLayer_ = &root_.addSublayer();
    annotationLayer_ = &root_.addSublayer();
    cursorLayer_ = &root_.addSublayer();
    backgroundLayer_->frame = bounds;
    annotationLayer_->frame = bounds;
    cursorLayer_->frame = bounds;
    // Linear filtering smooths downscaling, while nearest keeps enlarged pixels sharp.
    for (Layer* video : {videoLayer_, secondaryVideoLayer_}) {
        video->minificationFilter = ScalingFilter::linear;
        video->magnificationFilter = ScalingFilter::nearest;
    }
    drawBackground();
}

FrameCompositor::~FrameCompositor() = default;

void FrameCompositor::drawBackground() {
    Layer& layer = *backgroundLayer_;
    // Pictures are drawn at the output size once, so that every frame only
    // copies them.
    const QSize size(int(std::ceil(outputSize_.width())), int(std::ceil(outputSize_.height())));
    const ExportBackground::Value& value = settings_.background.value();
    if (const auto* gradient = std::get_if<ExportBackground::Gradient>(&value)) {
        layer.contents = gradientPicture(*gradient, size);
    } else if (const auto* solid = std::get_if<ExportBackground::SolidColor>(&value)) {
        layer.backgroundColor = solid->color;
    } else if (const auto* image = std::get_if<ExportBackground::Image>(&value)) {
        layer.contents = aspectFillPicture(image->image, size);
    } else {
        layer.backgroundColor = Qt::black;
    }
    // An opaque picture lets renderToPixelBuffer skip its black fill.
    if (!layer.contents.isNull() && isOpaque(layer.contents)) {
        layer.contents.convertTo(QImage::Format_RGB32);  // copied, not blended, on every frame
        backgroundIsOpaque_ = true;
    }
    // A fully opaque solid colour also counts; a translucent one leaves the flag false, so black
    // is laid under it.
    if (layer.backgroundColor.isValid() && layer.backgroundColor.alpha() == 255) backgroundIsOpaque_ = true;
}

QRectF FrameCompositor::videoFrameRect(QSizeF sourceSize) const {
    const double w = outputSize_.width();
    const double h = outputSize_.height();
    // When preserving the source resolution, the video fills the whole output.
    if (settings_.preserveSourceResolution) return {0, 0, w, h};
    const double f = settings_.paddingFactor();
    // With a 1920x1080 output, a factor of 0.9 and a 1440x900 source fitted, the box is 1728x972.
    // The result is 1555.2x972 at (182.4, 54).
    const QRectF fitted = aspectScaledRect(sourceSize, QSizeF(w * f, h * f), settings_.canvasCropEnabled);
    return {(w - fitted.width()) * 0.5, (h - fitted.height()) * 0.5, fitted.width(), fitted.height()};
}

double FrameCompositor::previewToOutputScale(const QRectF& videoRect) const {
    const double pw = settings_.sourcePreviewWidth > 0 ? settings_.sourcePreviewWidth : kDefaultPreviewWidth;
    const double ph = settings_.sourcePreviewHeight > 0 ? settings_.sourcePreviewHeight : kDefaultPreviewHeight;
    if (settings_.preserveSourceResolution) {
        // This branch divides the video width by the preview width and floors the result at 0.1.
        return std::max(pw > 1 ? videoRect.width() / pw : videoRect.width(), 0.1);
    }
    const double f = settings_.paddingFactor();
    // For that 1555.2x972 video with a 1440x900 preview, the fit into 1296x810 is 1296 wide, so
    // the scale is 1.2.
    const QRectF fitted = aspectScaledRect(videoRect.size(), QSizeF(pw * f, ph * f), settings_.canvasCropEnabled);
    return fitted.width() > 0 ? videoRect.width() / fitted.width() : 1;
}

void FrameCompositor::updateVideoLayer(const QImage& image, const QRectF& rect) {
    // A null image keeps the previous contents and frame.
    if (image.isNull()) return;
    Layer& layer = *videoLayer_;
    layer.frame = rect;
    layer.contents = image;
    layer.contentsGravity = ContentsGravity::resizeAspect;
    layer.cornerRadius = std::max(settings_.cornerRadius, 0.0);
    // Clipping is enabled only when the corners are rounded.
    layer.masksToBounds = layer.cornerRadius > 0;
    if (settings_.showShadow) {
        layer.shadow = videoShadow();
        // The shadow path is rebuilt on each call because the frame can change.
        layer.shadowPath = layer.boundsPath();
    }
}

std::optional<platform::VideoFrame> FrameCompositor::renderToPixelBuffer() {
    const int width = int(outputSize_.width());
    const int height = int(outputSize_.height());
    // The sizes are truncated; a size below 1 yields no frame.
    if (width <= 0 || height <= 0) return std::nullopt;
    platform::VideoFrame frame = platform::VideoFrame::allocate(width, height);
    QImage target = platform::imageOfFrame(frame);
    if (target.isNull()) return std::nullopt;
    // Black is filled only when the background does not already cover every pixel.
    if (!backgroundIsOpaque_) target.fill(Qt::black);
    renderer_.render(root_, target);
    return frame;
}

}  // namespace kestrova
