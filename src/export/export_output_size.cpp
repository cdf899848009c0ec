/*
 * Works out the pixel size of an exported video from the source size and the export settings.
 * exportOutputSize first picks a base size. With zoom or no target, that base is the source, or a
 * padded canvas when there is a background; otherwise it is the target itself, or the source
 * fitted into it. The base is then matched to the canvas aspect and scaled by the output scale,
 * and the helpers here carry out those steps.
 */
#include "export/export_output_size.h"

#include "rendering/export_settings.h"

#include <cmath>

namespace kestrova {

namespace {

double roundedUpToEven(double side) {
    // Rounds up to the next even number: 1081 becomes 1082, and 1080 stays 1080.
    return std::ceil(side / 2) * 2;
}

QSizeF roundedUpToEven(QSizeF size) {
    return {roundedUpToEven(size.width()), roundedUpToEven(size.height())};
}

// The canvas around a video of `sourceSize` that sits in a box of `factor`
// of each side (and in a device bezel when there is one).
QSizeF framedCanvas(QSizeF sourceSize, double factor, const ExportSettings& settings) {
    // Even sides also for a padding that leaves no room: the encoder takes no other.
    if (factor <= 0.01) return roundedUpToEven(sourceSize);
    QSizeF content = sourceSize;
    if (settings.deviceFrameType != DeviceFrameType::none) {
        content = frameSize(settings.deviceFrameType, sourceSize.width(), sourceSize.height());
    }
    // Dividing by the factor enlarges the content: padding 0.5 gives a factor of 1 − 0.4 × 0.5 =
    // 0.8, so content 1600 wide becomes a canvas 2000 wide.
    return roundedUpToEven(content / factor);
}

// The largest size of `aspect` inside `size`, sides rounded up to even.
QSizeF cutToAspect(QSizeF size, double aspect) {
    if (!(size.width() > 0 && size.height() > 0 && aspect > 0)) return size;
    // Keeps whichever side is tighter. For 1920×1200 at 16/9, 1200 is not less than 1080, so the
    // width stays and the cut is 1920×1080.
    const QSizeF cut = size.height() < size.width() / aspect ? QSizeF(size.height() * aspect, size.height())
                                                              : QSizeF(size.width(), size.width() / aspect);
    return roundedUpToEven(cut);
}

}  // namespace

QSizeF fitSizeWithin(QSizeF size, QSizeF bounds) {
    if (size.width() > 0 && size.height() > 0 && bounds.width() > 0 && bounds.height() > 0) {
        // The factor is capped at 1, so a source can shrink to fit but never grows: 3840×2160
        // within 1920×1080 uses 0.5.
        size *= std::min({bounds.width() / size.width(), bounds.height() / size.height(), 1.0});
    }
    return roundedUpToEven(size);
}

QSizeF expandSizeToAspect(QSizeF size, double aspect) {
    const double w = size.width();
    const double h = size.height();
    if (!(w > 0 && h > 0 && aspect > 0)) return size;
    if (std::abs(w / h - aspect) >= 0.0001) {
        // Only the side that is too short grows, so the result always contains the original size.
        size = aspect < w / h ? QSizeF(w, w / aspect) : QSizeF(h * aspect, h);
    }
    return roundedUpToEven(size);
}

QSizeF exportOutputSize(QSizeF sourceSize, double maximumZoom, const ExportSettings& settings) {
    if (settings.preserveSourceResolution) return roundedUpToEven(sourceSize);
    const bool zoomed = maximumZoom > kNoZoomLimit;
    const bool framed = !settings.background.isNone();
    const std::optional<QSize>& target = settings.targetResolution;
    const std::optional<double>& aspect = settings.canvasAspectRatio;

    QSizeF size;
    if (zoomed || !target) {
        size = framed ? framedCanvas(sourceSize, 1 - 0.4 * settings.padding, settings) : roundedUpToEven(sourceSize);
    } else if (aspect || framed) {
        size = QSizeF(*target);
    } else {
        size = fitSizeWithin(sourceSize, QSizeF(*target));
    }

    // A zoomed or untargeted size is widened to the aspect, while a targeted one is cut down to
    // it, so the target is never exceeded.
    if (aspect) size = zoomed || !target ? expandSizeToAspect(size, *aspect) : cutToAspect(size, *aspect);

    const double scale = settings.outputScale;
    if (!zoomed && scale < 0.999) {
        // The scale is floored at 0.2, and each side rounds down to even with a minimum of 2: 1000
        // at 0.333 gives 332. Zoomed exports skip this scaling.
        const double k = scale < 0.2 ? 0.2 : scale;
        const auto scaled = [k](double side) { return std::max(std::floor(side * k / 2) * 2, 2.0); };
        size = QSizeF(scaled(size.width()), scaled(size.height()));
    }
    return size;
}

}  // namespace kestrova
