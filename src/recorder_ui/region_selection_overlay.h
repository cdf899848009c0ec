#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

// The rectangle editor over a display's picture. Works in normalized
// coordinates of the picture (0...1, origin top left, y down), whose shape is
// the display's. An aspect-ratio lock is a ratio of display pixels: the
// region's width in pixels over its height in pixels.
namespace region_geometry {

enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

constexpr double minimumSide = 0.08;

// The lock as a ratio of normalized width to normalized height on a display
// of the given pixel width-to-height ratio.
std::optional<double> normalizedRatio(std::optional<double> pixelRatio, double displayAspect);

// The rectangle drawn from a press point to the current point (both
// normalized and clamped to 0...1).
QRectF creationRect(QPointF press, QPointF current, std::optional<double> normalizedRatio);
// The rectangle while a corner is dragged; the opposite corner stays fixed.
QRectF resizedRect(Corner corner, const QRectF& start, QPointF current, std::optional<double> normalizedRatio);
// The region moved by a normalized offset, kept inside 0...1.
QRectF movedRect(const QRectF& start, QPointF delta);
// x / width and y / height, clamped to 0...1; (0, 0) for an empty size.
QPointF normalizedPoint(QPointF point, QSizeF size);

}  // namespace region_geometry

class RegionSelectionOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr double handleDiameter = 12;

    RegionSelectionOverlay(QRectF normalizedRect, std::optional<double> aspectRatio,
                           std::function<void(QRectF)> onChange, QWidget* parent = nullptr);

    // The committed region, as the owner stores it.
    void setNormalizedRect(QRectF rect);
    QRectF normalizedRect() const { return normalizedRect_; }
    // The lock in display pixels; none for a free shape.
    void setAspectRatio(std::optional<double> ratio) { aspectRatio_ = ratio; }
    // The display's width over its height; by default the overlay's own shape.
    void setDisplayAspect(std::optional<double> aspect) { displayAspect_ = aspect; }

    // The rectangle drawn now (the draft during a drag).
    QRectF displayedRect() const { return draftRect_.value_or(normalizedRect_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Interaction {
        enum class Kind { move, create, resize } kind;
        region_geometry::Corner corner = region_geometry::Corner::topLeft;
        QRectF startRect;
        QPointF start;
    };

    QRectF pointRect() const;
    std::optional<double> lock() const;
    void drag(QPointF point);

    QRectF normalizedRect_;
    std::optional<double> aspectRatio_;
    std::optional<double> displayAspect_;
    std::function<void(QRectF)> onChange_;
    std::optional<QRectF> draftRect_;
    std::optional<Interaction> interaction_;
};

}  // namespace kestrova
