#pragma once

class QPainter;

namespace kestrova {

struct ExportFrameState;

// What the editor's canvas draws over its frame picture to edit the
// annotation being edited, from the frame's state alone: its look of
// selection (a text's yellow outline, an overlay's faint one, an arrow's
// three handles, a spotlight's large yellow handle, the yellow line inside
// the frame of a camera in a fixed framing). The other spotlights' handles
// are part of the frame picture, each over its own dimming. Paint code in
// canvas points, any thread; the canvas's hit regions take the handles from
// the same places.
class CanvasEditingAids {
public:
    explicit CanvasEditingAids(const ExportFrameState& frame) : frame_(frame) {}

    void paint(QPainter& painter) const;

private:
    const ExportFrameState& frame_;
};

}  // namespace kestrova
