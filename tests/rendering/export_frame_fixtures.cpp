/*
 * Builds the inputs the rendering tests share: solid or position-encoding pictures, an export
 * frame state around a picture, and timed annotations; sourcePointOf undoes coordinatePicture's
 * encoding to within rounding.
 */
#include "rendering/export_frame_fixtures.h"

#include <memory>

namespace kestrova::testing {

QImage coordinatePicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // Held at 1 so a picture one pixel wide or high divides by 1 instead of 0; with width 256, x
    // 255 gets red 255.
    const double right = std::max(size.width() - 1, 1);
    const double bottom = std::max(size.height() - 1, 1);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(int(std::lround(255 * x / right)), int(std::lround(255 * y / bottom)), 64);
    }
    return image;
}

QImage solidPicture(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

ExportFrameState exportFrame(QImage video, QSizeF output, ExportSettings settings) {
    ExportFrameState frame;
    frame.sourceSize = QSizeF(video.size());
    frame.videoImage = std::move(video);
    frame.outputSize = output;
    frame.settings = std::make_shared<const ExportSettings>(std::move(settings));
    return frame;
}

Annotation timedAnnotation(AnnotationType type, double start, double end) {
    Annotation a;
    // A fresh id on every call keeps annotations built alike distinct.
    a.id = QUuid::createUuid();
    a.type = type;
    a.startTime = start;
    a.endTime = end;
    return a;
}

// Red 255 in a 1920-wide picture maps back to x 1919.
QPointF sourcePointOf(QRgb pixel, QSize size) {
    return {qRed(pixel) / 255.0 * (size.width() - 1), qGreen(pixel) / 255.0 * (size.height() - 1)};
}

}  // namespace kestrova::testing
