#pragma once

#include "project/edit_segment.h"

#include <functional>

namespace kestrova {

class EditorViewModel;

// The segment edit rule, the one way the segment inspector's controls write:
// registers "Edit Segment" under "segment:<id>" (edits of one segment within
// 0.25 s of its last step make no new step) before looking the segment up;
// when it is stored, makes an automatic segment manual, applies `change` to
// the stored segment, refreshes the selected segment when it is that one and
// recomputes the preview's zoom. A segment no longer stored changes nothing
// (the step restores an unchanged state).
void editSegment(EditorViewModel& model, const EditSegment& segment, const std::function<void(EditSegment&)>& change);

}  // namespace kestrova
