#include "editor/inspectors/segment_editor.h"

#include "editor/model/editor_item_lookup.h"
#include "editor/model/editor_view_model.h"

#include <algorithm>

namespace kestrova {

void editSegment(EditorViewModel& model, const QUuid& segmentID, const std::function<void(EditSegment&)>& change) {
    model.registerUndo(QStringLiteral("Edit Segment"), editor_items::coalesceKey("segment:", segmentID),
                       EditorViewModel::undoCoalesceInterval);
    const auto& stored = model.segments();
    const auto found = std::find_if(stored.begin(), stored.end(), [&](const EditSegment& s) { return s.id == segmentID; });
    if (found == stored.end()) return;
    const int index = int(found - stored.begin());
    model.markSegmentAsManual(index);
    std::vector<EditSegment> segments = model.segments();
    change(segments[size_t(index)]);
    model.setSegments(segments);
    if (model.selectedSegment() && model.selectedSegment()->id == segmentID) {
        model.setSelectedSegment(model.segments()[size_t(index)]);
    }
    model.updateCurrentZoom();
}

}  // namespace kestrova
