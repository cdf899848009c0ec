#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>

#include <functional>

namespace kestrova::overlay_detail {

// Blurs and shadows are given by a radius r that fades an edge over about r
// to either side: a Gaussian of standard deviation r / 2.
inline qreal blurSigma(qreal radius) { return radius / 2; }

// A transparent raster laid over part of a target painter's drawing, at the
// target's device resolution, for what QPainter cannot do to a group of
// drawings directly: blur them, mask them, or give them one shadow.
//
// Draw into painter() in the target's logical coordinates, treat the layer,
// then composite it back onto the target. `contentBounds` (logical) must hold
// the drawings; `spread` (logical) is the room added around them for blurs
// and shadow offsets (a blur of radius r needs 1.5 r). The layer never reaches further than `spread` beyond the
// target device, so a drawing far outside the picture allocates nothing big.
class OffscreenLayer {
public:
    OffscreenLayer(const QPainter& target, const QRectF& contentBounds, qreal spread = 0);
    OffscreenLayer(const OffscreenLayer&) = delete;
    OffscreenLayer& operator=(const OffscreenLayer&) = delete;

    QPainter& painter() { return painter_; }

    // Device pixels per logical unit of the target.
    qreal deviceScale() const { return deviceScale_; }

    // Blurs what was drawn by `radius` logical units; ends painting into the
    // layer.
    void blur(qreal radius);

    // Keeps what was drawn only where `mask` is opaque; `mask` draws in the
    // same logical coordinates. Ends painting into the layer.
    void maskWith(OffscreenLayer& mask);
    // The same with a mask that `drawMask` paints, in logical coordinates.
    void maskWith(const std::function<void(QPainter&)>& drawMask);

    // Draws the layer's silhouette in `color`, blurred by `radius` and moved
    // by `offset` (logical units): a drop shadow, drawn before the layer.
    void drawShadow(QPainter& target, const QColor& color, qreal radius, QPointF offset);

    // Composites the layer onto the target, moved by `offset` (logical units).
    void drawOnto(QPainter& target, qreal opacity = 1,
                  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver,
                  QPointF offset = {});

    const QImage& image();
    QRect deviceRect() const { return deviceRect_; }

private:
    void finish();
    QPointF deviceOffset(QPointF logical) const;
    void drawImageOnto(QPainter& target, const QImage& image, QPointF offset, qreal opacity,
                       QPainter::CompositionMode mode) const;

    QTransform toDevice_;
    qreal deviceScale_ = 1;
    QRect deviceRect_;
    QImage image_;
    QPainter painter_;
};

}  // namespace kestrova::overlay_detail
