#pragma once

#include "overlays/picture_cache.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>

#include <functional>

class QPainter;
class QRectF;

namespace kestrova {

// The kept layers of the annotations whose look stays the same from frame to
// frame (texts, picture masks, drawn focus boxes, keystroke badges): an
// annotation drawn with the same look at the same place on the device a
// second time is rendered once into a layer of device pixels, and from then
// on only composited. A look seen once is drawn through a layer that is not
// kept, so pictures that change with every frame (an entrance, a focus box
// being drawn on, a mask carried by a zoom in motion) are never kept, yet an
// annotation's pixels are the same whether or not its look was seen before.
// An edit gives an annotation a new look; its old layer ages out of the
// budget.
//
// Owned by whoever draws a run of frames (the preview canvas, an export) and
// shared by the threads that draw them; the layers go with it.
class AnnotationLayers {
public:
    explicit AnnotationLayers(qsizetype budget = qsizetype(48) << 20);

    using Paint = std::function<void(QPainter&, const QRectF&)>;

    // Draws what `paint` draws into `rect` (the painter's coordinates),
    // reaching at most `spread` beyond it, from its kept layer where it has
    // one. `look` names everything the drawing depends on besides where it
    // lies; an empty look is never kept. Drawn directly where a layer could
    // differ: under a painter's opacity, or reaching past the device.
    void draw(QPainter& painter, const QRectF& rect, double spread, const QByteArray& look, const Paint& paint);

private:
    // Notes `key` as seen; whether it was seen before.
    bool seenBefore(const QByteArray& key);

    PictureCache layers_;
    QMutex mutex_;
    QSet<QByteArray> seen_;
};

}  // namespace kestrova
