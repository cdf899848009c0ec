#pragma once

#include "overlays/drop_shadow.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace kestrova {

// How a layer's contents picture fills its bounds.
enum class ContentsGravity {
    resize,            // stretched to the bounds
    resizeAspect,      // fitted inside, centred, aspect kept
    resizeAspectFill,  // filling them, centred, aspect kept, the overflow cut
};

// How a contents picture is sampled when drawn smaller (minification) or
// larger (magnification) than its pixels.
enum class ScalingFilter { linear, nearest };

// One node of a small retained layer tree, drawn by LayerRenderer. Geometry is
// in a y-up space: a layer's frame is given in its parent's space with the
// origin at the parent's bottom-left corner, and its own space has its origin
// at its bottom-left corner too. Contents pictures and text stay upright.
//
// Drawing order of one layer, back to front: its shadow; its background
// colour (rounded by cornerRadius); its own drawing (contents picture, or
// what a subclass draws); its sublayers in order; its border. Then:
// - masksToBounds clips the layer's own drawing and its sublayers to its
//   rounded bounds (antialiased);
// - a mask layer (in the layer's own space) lets through only what its alpha
//   covers; the shadow follows what the mask leaves;
// - opacity applies to the layer and its sublayers as one group;
// - transform applies about the centre of the bounds.
// A layer whose pictures cannot be made is left out; it never fails a frame.
class Layer {
public:
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    QRectF frame;
    bool hidden = false;
    double opacity = 1;
    QTransform transform;  // about the centre, in the layer's y-up space

    QColor backgroundColor;  // invalid: none
    QImage contents;
    ContentsGravity contentsGravity = ContentsGravity::resize;
    ScalingFilter minificationFilter = ScalingFilter::linear;
    ScalingFilter magnificationFilter = ScalingFilter::linear;

    double cornerRadius = 0;  // circular corners
    bool masksToBounds = false;
    double borderWidth = 0;  // drawn inside the bounds
    QColor borderColor{Qt::black};

    DropShadow shadow;  // none while its opacity is 0
    // The shadow's shape in the layer's space. Without it the shadow follows
    // the alpha of everything the layer draws, which costs an offscreen pass.
    std::optional<QPainterPath> shadowPath;

    std::unique_ptr<Layer> mask;

    QRectF bounds() const { return {0, 0, frame.width(), frame.height()}; }
    // The bounds with the layer's corner radius.
    QPainterPath boundsPath() const;

    // Adds a sublayer above the others and returns it; the tree owns it.
    template <class T = Layer>
    T& addSublayer(std::unique_ptr<T> layer = std::make_unique<T>()) {
        T& added = *layer;
        sublayers_.push_back(std::move(layer));
        return added;
    }
    void removeAllSublayers() { sublayers_.clear(); }
    const std::vector<std::unique_ptr<Layer>>& sublayers() const { return sublayers_; }

    // Whether the layer draws anything of its own beside background and border.
    virtual bool hasOwnDrawing() const { return !contents.isNull(); }
    // Where its own drawing can reach, in its space: the bounds, unless a
    // subclass draws beyond them.
    virtual QRectF drawingExtent() const { return bounds(); }
    // A rectangle of the bounds that the background and contents certainly
    // cover with opaque pixels (empty when there is none), so that what lies
    // beneath it, the layer's own shadow for one, need not be drawn.
    virtual QRectF opaqueArea() const;
    // The layer's own drawing in its space (y up, origin at the bottom left);
    // by default the contents picture placed by the gravity. `clip`, when
    // given, is the rounded bounds the drawing must stay inside.
    virtual void drawOwnContent(QPainter& painter, const QPainterPath* clip) const;

private:
    std::vector<std::unique_ptr<Layer>> sublayers_;
};

}  // namespace kestrova
