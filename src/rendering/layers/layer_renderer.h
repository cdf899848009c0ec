#pragma once

#include "overlays/drop_shadow.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <deque>

class QPainter;

namespace kestrova {

class Layer;

// Draws a layer tree into a picture by the rules of Layer. The root's frame
// is given in the picture's pixels with the origin at its bottom-left corner
// (layer y = 0 is the bottom row).
//
// A renderer keeps the shadows of shadow paths it drew recently and reuses
// them while the shape, its place and the shadow stay the same, so a frame
// that casts the same shadow every time blurs it once. One renderer belongs
// to one thread at a time; trees of different renderers draw in parallel.
class LayerRenderer {
public:
    void render(const Layer& root, QImage& target);

private:
    void drawLayer(QPainter& painter, const Layer& layer, const QTransform& parentToDevice);
    void drawGroup(QPainter& painter, const Layer& layer, const QTransform& toDevice);
    // The layer drawn alone (clipped and masked, without opacity or shadow)
    // into a transparent picture of `size`; null when memory runs out.
    QImage groupPicture(const Layer& layer, const QTransform& toPicture, QSize size);
    void drawBody(QPainter& painter, const Layer& layer, const QTransform& toDevice, bool clipToBounds,
                  const QRect& area);
    void drawShadowBeneath(QPainter& painter, const Layer& layer, const QTransform& toDevice,
                           const ShadowImage& shadow);
    ShadowImage pathShadow(const Layer& layer, const QTransform& toDevice);

    struct CachedShadow {
        QPainterPath path;
        QTransform toDevice;
        DropShadow shadow;
        QRect clip;
        ShadowImage image;
    };
    std::deque<CachedShadow> shadows_;
    QRect targetRect_;
};

}  // namespace kestrova
