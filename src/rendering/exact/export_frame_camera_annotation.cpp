// The camera overlay.

#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/text_styles.h"
#include "project/annotation.h"
#include "records/camera_overlay_frames.h"
#include "rendering/exact/annotation_pictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrova::exact_detail {

namespace {

const QColor kSystemGray = QColor::fromRgb(142, 142, 147);
// The export's stand-in for a missing picture: the system grey at 30 %.
constexpr double kStandInOpacity = 0.3;
// The editor's card for a camera overlay without a camera file.
constexpr double kCardOpacity = 0.8;
constexpr double kCardSymbolSize = 24;
constexpr double kCardSpacing = 8;

enum class CameraContent { picture, standIn, noVideoCard, empty };

CameraContent cameraContent(const Annotation& a, const CameraPicture& picture) {
    if (picture.image && !picture.image->isNull()) return CameraContent::picture;
    if (!picture.editorPlaceholders) return CameraContent::standIn;
    return a.cameraVideoURL ? CameraContent::empty : CameraContent::noVideoCard;
}

double contentOpacity(CameraContent content) {
    switch (content) {
    case CameraContent::picture: return 1;
    case CameraContent::standIn: return kStandInOpacity;
    case CameraContent::noVideoCard: return kCardOpacity;
    case CameraContent::empty: return 0;
    }
    return 0;
}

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

// The camera picture filling the frame (aspect fill), zoomed about its
// centre and moved by the offsets (a positive vertical offset moves it up),
// inside the shape with antialiased edges.
void paintCameraPicture(QPainter& painter, const Annotation& a, const QRectF& rect, const QPainterPath& shape,
                        const QImage& image) {
    QRectF placed(QPointF(), QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding) * a.cameraScale);
    placed.moveCenter(rect.center() +
                      QPointF(rect.width() * a.cameraOffsetX * 0.5, -rect.height() * a.cameraOffsetY * 0.5));
    if (placed.isEmpty()) return;
    QBrush brush(image);
    brush.setTransform(QTransform::fromTranslate(placed.x(), placed.y())
                           .scale(placed.width() / image.width(), placed.height() / image.height()));
    painter.save();
    // A picture moved or shrunk off part of the frame leaves that part empty
    // rather than tiling it.
    if (!placed.contains(rect)) painter.setClipRect(placed, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillPath(shape, brush);
    painter.restore();
}

// Black at 80 % in the shape, and over it the white camera symbol above the
// grey "No Video", centred.
void paintNoVideoCard(QPainter& painter, const QRectF& rect, const QPainterPath& shape, double s) {
    painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, kCardOpacity));
    QFont caption = platform::textStyleFont(platform::TextStyle::caption);
    caption.setPixelSize(std::max(1, int(std::lround(caption.pixelSize() * s))));
    const QFontMetricsF metrics(caption, painter.device());
    const QString label = QStringLiteral("No Video");
    const double symbol = kCardSymbolSize * s;
    const double height = symbol + kCardSpacing * s + metrics.height();
    const double top = rect.center().y() - height / 2;
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    platform::SymbolIcons::draw(painter, u"camera.fill", QRectF(rect.center().x() - symbol / 2, top, symbol, symbol),
                                Qt::white);
    painter.setFont(caption);
    painter.setPen(kSystemGray);
    const double width = metrics.horizontalAdvance(label);
    painter.drawText(QPointF(rect.center().x() - width / 2, top + symbol + kCardSpacing * s + metrics.ascent()), label);
    painter.restore();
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
                           double fade, const CameraPicture& picture) {
    if (fade <= 0 || rect.isEmpty()) return;
    const CameraOutline outline = cameraClipShape(a, rect, s);
    const QPainterPath shape = outline.path();
    const double border = a.cameraBorderWidth * s;
    const CameraContent content = cameraContent(a, picture);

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

    // The shadow of the shape with its border, as dark as what fills it.
    const double grow = border > 0 ? border / 2 : 0;
    const double shadowOpacity = std::clamp(a.cameraShadowOpacity, 0.0, 1.0) * contentOpacity(content);
    if (shadowOpacity > 0) {
        drawRoundedRectShadow(painter, outline.rect.adjusted(-grow, -grow, grow, grow), outline.radius + grow,
                              {Qt::black, shadowOpacity, 10 * s, {0, 5 * s}});
    }

    switch (content) {
    case CameraContent::picture: paintCameraPicture(painter, a, rect, shape, *picture.image); break;
    case CameraContent::standIn: {
        QColor standIn = kSystemGray;
        standIn.setAlphaF(kStandInOpacity);
        painter.fillPath(shape, standIn);
        break;
    }
    case CameraContent::noVideoCard: paintNoVideoCard(painter, rect, shape, s); break;
    case CameraContent::empty: break;
    }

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
