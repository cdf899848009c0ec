#pragma once

#include <functional>

class QWidget;

namespace kestrova {

class EditorView;

// The areas of an editor window that other parts of the editor fill. Each is
// a factory that the window calls once, while it builds itself, with the
// view whose model and state the area shows; the window lays the widget out
// and owns it. An area reads and edits through the view and its model only,
// so the window never links what fills it.
struct EditorAreas {
    using Factory = std::function<QWidget*(EditorView& view)>;

    // The preview canvas, laid out at the fitted canvas size (the view's
    // playerContainerSize); its own coordinates are the canvas's.
    Factory canvas;
    // The player controls bar, in the controls row under the canvas; the
    // row takes the bar's preferred height.
    Factory playerControls;
    // The content of the sidebar column, 380 wide: inspectors, style panels
    // and the Export button.
    Factory sidebar;

    // The preview canvas and the player controls bar, and a plain stand-in
    // for the sidebar, whose views are still to come (the Export command).
    static EditorAreas defaults();
};

}  // namespace kestrova
