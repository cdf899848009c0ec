#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace kestrova {

// The soft shadow under a rounded card: its colour (with opacity), how far it
// is blurred (the fade runs over about `radius` to either side of the card's
// edge) and how far down it falls.
struct SurfaceShadow {
    QColor color;
    double radius = 0;
    double yOffset = 0;
    double cornerRadius = 0;

    bool operator==(const SurfaceShadow&) const = default;
};

// A card whose shadow its parent draws: a widget cannot draw outside itself,
// and a parent drawing the shadows of its cards once, from cached pictures,
// costs far less than rendering each card through a shadow effect.
class ShadowCaster {
public:
    virtual ~ShadowCaster() = default;
    virtual SurfaceShadow surfaceShadow() const = 0;
};

// Draws the shadows of the visible shadow-casting children of `parent`, in
// the parent's coordinates, beneath the children. Main thread.
void paintChildShadows(QPainter& painter, const QWidget* parent);

// Draws the shadow of a rounded rectangle `shape`, under all of it: the cards
// are translucent, so the shadow shows through them too.
void paintRoundedShadow(QPainter& painter, const QRectF& shape, const SurfaceShadow& shadow);

}  // namespace kestrova
