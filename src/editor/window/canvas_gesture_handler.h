#pragma once

#include "project/annotation.h"

#include <QPointF>

#include <functional>
#include <optional>

namespace kestrova {

// One drag on the preview canvas, in canvas points (origin at the canvas's
// top-left corner, y down).
struct CanvasDrag {
    // Where the press was.
    QPointF startLocation;
    // Where the pointer is now.
    QPointF location;

    QPointF translation() const { return location - startLocation; }
};

// What one place of the canvas does with the pointer: an annotation's body,
// an arrow's handle, a box. CanvasInteraction calls it on the main thread:
// begin once a drag is recognised (before its first change), change for it
// and every move after, end when the button goes up; or tap when the button
// goes up before a drag was recognised. Every call is optional.
class CanvasGestureHandler {
public:
    virtual ~CanvasGestureHandler() = default;

    virtual void begin(QPointF startLocation) {}
    virtual void change(const CanvasDrag& drag) {}
    virtual void end(const CanvasDrag& drag) {}
    virtual void tap() {}

    // The annotation as the drag in progress shows it, when the handler keeps
    // it to itself until the drag ends (a box resized live); the canvas draws
    // it in place of the stored one. None otherwise.
    virtual std::optional<Annotation> liveAnnotation() const { return std::nullopt; }
};

// A handler made of functions; one left empty does nothing.
struct CanvasGestureActions : CanvasGestureHandler {
    std::function<void(QPointF)> onBegin;
    std::function<void(const CanvasDrag&)> onChange;
    std::function<void(const CanvasDrag&)> onEnd;
    std::function<void()> onTap;

    void begin(QPointF startLocation) override {
        if (onBegin) onBegin(startLocation);
    }
    void change(const CanvasDrag& drag) override {
        if (onChange) onChange(drag);
    }
    void end(const CanvasDrag& drag) override {
        if (onEnd) onEnd(drag);
    }
    void tap() override {
        if (onTap) onTap();
    }
};

}  // namespace kestrova
