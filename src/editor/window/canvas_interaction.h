#pragma once

#include "editor/window/canvas_gesture_handler.h"

#include <QPainterPath>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace kestrova {

// A place of the canvas that takes the pointer, in canvas points.
struct CanvasHitRegion {
    // The annotation it belongs to.
    QUuid annotationID;
    QPainterPath area;
    // How far the pointer must move from the press before a drag is
    // recognised; 0 starts it at the press.
    double minimumDistance = 10;
    std::shared_ptr<CanvasGestureHandler> handler;
    // The help shown while the pointer rests on it.
    QString toolTip;
};

// The pointer on the canvas's annotations: the press goes to the topmost hit
// region under it; the drag is recognised once the pointer is the region's
// minimum distance away from the press (at the press for 0) and then reported
// to the region's handler at every move and at the release; a release before
// that is a tap. The drag keeps its handler when the regions are rebuilt under
// it. Main thread; the canvas feeds it its mouse events.
class CanvasInteraction {
public:
    // Topmost first.
    void setRegions(std::vector<CanvasHitRegion> regions);
    const std::vector<CanvasHitRegion>& regions() const { return regions_; }
    // The topmost region containing `point`; null when none does.
    const CanvasHitRegion* regionAt(QPointF point) const;

    // A press of the button at `location`; false when it hit no region (the
    // press is then not the interaction's).
    bool press(QPointF location);
    void move(QPointF location);
    void release(QPointF location);
    // The press is lost (the canvas went away or lost the pointer): a drag in
    // progress ends where it was, nothing is a tap.
    void cancel();

    // A press is held on a region.
    bool isPressed() const { return pressed_.has_value(); }
    // A drag is recognised and not yet ended.
    bool isDragging() const { return pressed_ && pressed_->dragging; }
    // The annotation the drag in progress shows in place of the stored one.
    std::optional<Annotation> liveAnnotation() const;

private:
    struct Press {
        std::shared_ptr<CanvasGestureHandler> handler;
        double minimumDistance = 0;
        CanvasDrag drag;
        bool dragging = false;
    };

    // Starts the drag when the pointer is far enough from the press.
    void recognise();

    std::vector<CanvasHitRegion> regions_;
    std::optional<Press> pressed_;
};

}  // namespace kestrova
