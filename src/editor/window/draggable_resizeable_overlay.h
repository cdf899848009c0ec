#pragma once

#include "editor/window/box_resize.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace kestrova {

struct Annotation;

// The editing of a box on the canvas that shows an annotation's content as a
// rectangle (privacy masks, picture-in-picture cameras): a drag inside moves
// it, a drag from one of eight invisible zones along its edges and corners
// resizes it, a click selects it. The box is the annotation's stored
// `position` (whatever its placement) times the canvas size, `overlaySize`
// wide and high.
//
// During a drag the box keeps the edited rectangle itself (the live centre
// and size, which the canvas shows) and writes nothing; at the end it hands
// `onUpdate` one copy of the annotation with the new `position` and
// `overlaySize`, so a drag is one edit however long it lasts. `onSelect`
// runs on a click and once at the start of every drag. Every location and
// translation is in canvas points (origin top left, y down).
//
// The box keeps no annotation: each call takes the annotation as the canvas
// shows it, and the canvas keeps one box per annotation across its builds.
class DraggableResizeableOverlay {
public:
    using UpdateAction = std::function<void(const Annotation&)>;
    using SelectAction = std::function<void()>;

    DraggableResizeableOverlay(QSizeF minSize, UpdateAction onUpdate, SelectAction onSelect);

    QSizeF minSize() const { return minSize_; }

    // The stored centre: `position` times the canvas size.
    static QPointF baseCenter(const Annotation& annotation, QSizeF containerSize);
    // The stored rectangle: `overlaySize` about the stored centre.
    static QRectF baseRect(const Annotation& annotation, QSizeF containerSize);
    // How deep the zones of a box of `size` are: 12 % of its shorter side,
    // at least 8 points.
    static double zoneDepth(QSizeF size);

    // What the box shows: the live rectangle during a drag, else the stored.
    QPointF shownCenter(const Annotation& annotation, QSizeF containerSize) const;
    QSizeF shownSize(const Annotation& annotation) const;
    QRectF shownRect(const Annotation& annotation, QSizeF containerSize) const;
    // `annotation` as the box shows it, for drawing: during a drag a copy at
    // the live centre and size, else the annotation itself.
    Annotation shown(const Annotation& annotation, QSizeF containerSize) const;

    bool isDragging() const { return interaction_.has_value(); }

    // A single click.
    void tap();
    // One change of a drag that began at `startLocation` and has moved by
    // `translation`. The first change picks move or resize by the zone under
    // the start and selects the annotation.
    void dragChanged(const Annotation& annotation, QSizeF containerSize, QPointF startLocation, QPointF translation);
    // The end of a drag: the one write, when the drag changed anything, and
    // back to the stored rectangle.
    void dragEnded(const Annotation& annotation, QSizeF containerSize);

private:
    QSizeF minSize_;
    UpdateAction onUpdate_;
    SelectAction onSelect_;
    std::optional<BoxInteraction> interaction_;
    std::optional<QPointF> liveCenter_;
    std::optional<QSizeF> liveSize_;
};

}  // namespace kestrova
