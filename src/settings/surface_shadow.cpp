#include "settings/surface_shadow.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace kestrova {

namespace {

// The blur is a Gaussian of standard deviation radius / 2: outside the edge
// the shadow's opacity falls as the normal tail, 3 deviations far it is gone.
double tail(double distance, double sigma) { return 0.5 * std::erfc(distance / (sigma * std::sqrt(2.0))); }

// The shadow of a rounded rectangle of `size`, in a picture `margin` larger on
// every side: rings one pixel apart, from the outermost inwards, each laid over
// the last with the opacity that brings the total to the blurred profile.
QImage renderShadow(QSizeF size, double cornerRadius, double radius, const QColor& color, int margin) {
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))) + QSize(2 * margin, 2 * margin),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF shape(margin, margin, size.width(), size.height());
    const double sigma = std::max(radius / 2.0, 0.5);
    double covered = 0;  // opacity laid down so far, as a fraction of the colour's
    for (int distance = margin; distance >= -margin; --distance) {
        const double wanted = tail(distance, sigma);
        if (wanted <= covered) continue;
        const double layer = (wanted - covered) / (1 - covered);
        covered = wanted;
        // Inwards, rings stop shrinking before the shape would turn inside out.
        const double grow = std::max<double>(distance, -(std::min(size.width(), size.height()) / 2 - 0.5));
        const QRectF ring = shape.adjusted(-grow, -grow, grow, grow);
        const double corner = std::max(0.0, cornerRadius + grow);
        QColor fill = color;
        fill.setAlphaF(float(layer));
        painter.setBrush(fill);
        painter.drawRoundedRect(ring, corner, corner);
        if (grow > distance) break;
    }
    painter.end();
    // The rings were drawn opaque in shape and at the layer opacities; the
    // colour's own opacity applies to all of them at once.
    QImage faded(image.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter fade(&faded);
    fade.setOpacity(color.alphaF());
    fade.drawImage(0, 0, image);
    return faded;
}

}  // namespace

void paintRoundedShadow(QPainter& painter, const QRectF& shape, const SurfaceShadow& shadow) {
    if (shadow.color.alpha() == 0) return;
    const int margin = int(std::ceil(1.5 * shadow.radius)) + 1;
    const QString key = QStringLiteral("%1x%2 %3 %4 %5 %6")
                            .arg(shape.width())
                            .arg(shape.height())
                            .arg(shadow.cornerRadius)
                            .arg(shadow.radius)
                            .arg(shadow.color.name(QColor::HexArgb))
                            .arg(margin);
    static QCache<QString, QImage> rendered(16);
    QImage* image = rendered.object(key);
    if (image == nullptr) {
        image = new QImage(renderShadow(shape.size(), shadow.cornerRadius, shadow.radius, shadow.color, margin));
        rendered.insert(key, image);
    }
    painter.drawImage(shape.topLeft() + QPointF(-margin, -margin + shadow.yOffset), *image);
}

void paintChildShadows(QPainter& painter, const QWidget* parent) {
    for (const QObject* child : parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        const auto* caster = dynamic_cast<const ShadowCaster*>(child);
        if (widget == nullptr || caster == nullptr || !widget->isVisible()) continue;
        paintRoundedShadow(painter, widget->geometry(), caster->surfaceShadow());
    }
}

}  // namespace kestrova
