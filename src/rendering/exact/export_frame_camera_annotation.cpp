// The camera overlay.

#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "project/annotation.h"
#include "records/camera_overlay_frames.h"
#include "rendering/exact/annotation_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kestrova::exact_detail {

namespace {

// The system grey, at the placeholder's opacity.
const QColor kPlaceholder = QColor::fromRgb(142, 142, 147, int(0.3 * 255 + 0.5));

// Every camera shape is a continuous rounded rectangle: the circle is a
// square with half its side as radius.
struct CameraOutline {
    QRectF rect;
    double radius = 0;

    QPainterPath path() const { return continuousRoundedRectPath(rect, radius); }
};

CameraOutline cameraClipShape(const Annotation& a, const QRectF& r, double s) {
    switch (a.cameraShape) {
    case CameraShapeStyle::circle: {
        const double d = std::min(r.width(), r.height());
        QRectF square(0, 0, d, d);
        square.moveCenter(r.center());
        return {square, d / 2};
    }
    case CameraShapeStyle::spline: return {r, 40 * s};
    case CameraShapeStyle::rectangle: return {r, 0};
    case CameraShapeStyle::rounded: return {r, 16 * s};
    }
    return {r, 0};
}

}  // namespace

QRectF cameraAnnotationRect(const Annotation& a, double s, QSizeF outputSize, QPointF anchor) {
    switch (a.cameraDisplayMode) {
    case CameraDisplayMode::pip: {
        QRectF rect(QPointF(), a.overlaySize * s);
        rect.moveCenter(anchor);
        return rect;
    }
    case CameraDisplayMode::fullScreen: return cameraCenterFrame(outputSize.width(), outputSize.height());
    case CameraDisplayMode::halfLeft: return cameraCornerFrame(false, outputSize.width(), outputSize.height());
    case CameraDisplayMode::halfRight: return cameraCornerFrame(true, outputSize.width(), outputSize.height());
    }
    return {};
}

void paintCameraAnnotation(QPainter& painter, const Annotation& a, double s, QSizeF outputSize, const QRectF& rect,
                           double fade, const QImage* frame) {
    if (fade <= 0 || rect.isEmpty()) return;
    const CameraOutline outline = cameraClipShape(a, rect, s);
    const QPainterPath shape = outline.path();
    const double border = a.cameraBorderWidth * s;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * fade);
    // The whole overlay settles from 94 % about the frame's centre as it
    // fades in.
    const QPointF centre(outputSize.width() / 2, outputSize.height() / 2);
    const double settle = 0.94 + 0.06 * fade;
    painter.translate(centre);
    painter.scale(settle, settle);
    painter.translate(-centre);

    // The shadow of the shape with its border; a placeholder casts a fainter one.
    const double grow = border > 0 ? border / 2 : 0;
    const double shadowOpacity = std::clamp(a.cameraShadowOpacity, 0.0, 1.0) * (frame ? 1 : kPlaceholder.alphaF());
    drawRoundedRectShadow(painter, outline.rect.adjusted(-grow, -grow, grow, grow), outline.radius + grow,
                          {Qt::black, shadowOpacity, 10 * s, {0, 5 * s}});

    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setClipPath(shape, Qt::IntersectClip);
    if (frame != nullptr && !frame->isNull()) {
        // Aspect fill, zoomed about the centre, then moved by the offsets:
        // a positive vertical offset moves the picture up.
        QRectF picture(QPointF(), QSizeF(frame->size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding) *
                                      a.cameraScale);
        picture.moveCenter(rect.center() + QPointF(rect.width() * a.cameraOffsetX * 0.5,
                                                   -rect.height() * a.cameraOffsetY * 0.5));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(picture, *frame);
    } else {
        painter.fillPath(shape, kPlaceholder);
    }
    painter.restore();

    if (border > 0) {
        QPen pen(a.cameraBorderColor, border, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

}  // namespace kestrova::exact_detail
