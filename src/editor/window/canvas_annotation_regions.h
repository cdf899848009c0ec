#pragma once

#include "editor/window/canvas_interaction.h"

#include <vector>

class QPaintDevice;

namespace kestrova {

class EditorView;
struct ExportFrameState;

// Where the pointer takes the annotations that `frame` shows on the canvas,
// topmost first (the reverse of their drawing order: the spotlights lie under
// the rest), and what it does there through `view`'s annotation edits:
// - a text, overlay or keystroke moves to the pointer once dragged 10
//   points, and a click selects it;
// - a selected arrow's start and end handles move its ends, its middle
//   handle ("Drag to move arrow") moves it whole; a click on the arrow
//   selects it;
// - a spotlight's handle drags its centre from the press on and selects it;
// - focus boxes, privacy masks and cameras are selected by a click.
// Each region lies where the annotation's entrance or exit shows it at the
// frame's time. The edges and corners of a selected box (reaching outside it
// as deep as inside) lie over everything, so its handles win over a box
// above it.
// `measure` measures texts as the picture's painter does. The frame's output
// is the canvas, one pixel a point.
std::vector<CanvasHitRegion> annotationHitRegions(const ExportFrameState& frame, EditorView& view,
                                                  const QPaintDevice& measure);

}  // namespace kestrova
