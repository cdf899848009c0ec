#pragma once

#include <QString>

#include <functional>

namespace kestrova {

class EditorViewModel;

// The panel edit rule, for panels that write a property of the editor's model
// themselves (the style panels, the cursor panel). Each registers the undo
// step first, then calls `write`, which sets the property. Without an undo
// manager nothing is registered and the property is still written.
namespace panel_edit {

// A discrete choice (a tap on an option, a tile or a segment): a step of its
// own named `actionName`, without a coalescing key and without comparing, so
// that a tap that repeats the value is a step too. It leaves the model's
// coalescing key and time as they were.
void choose(EditorViewModel& model, const QString& actionName, const std::function<void()>& write);

// One write of a continuous control (a slider, a colour well): registered
// under `coalesceKey`, so that the writes of one drag make one step per
// EditorViewModel::undoCoalesceInterval counted from the step registered
// last under that key.
void adjust(EditorViewModel& model, const QString& actionName, const QString& coalesceKey,
            const std::function<void()>& write);

}  // namespace panel_edit

}  // namespace kestrova
