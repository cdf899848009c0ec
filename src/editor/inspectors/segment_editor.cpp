/*
 * Runs one segment edit. beginSegmentEdit yields the stored index or nothing, and the change is
 * applied to a copy of the list that then replaces the stored one. After that, the selection and
 * the preview zoom are brought up to date.
 */
#include "editor/inspectors/segment_editor.h"

#include "editor/model/editor_view_model.h"

namespace kestrova {

void editSegment(EditorViewModel& model, const EditSegment& segment, const std::function<void(EditSegment&)>& change) {
    const std::optional<int> index = model.beginSegmentEdit(segment);
    if (!index) return;
    std::vector<EditSegment> segments = model.segments();
    change(segments[size_t(*index)]);
    model.setSegments(segments);
    if (model.selectedSegment() && model.selectedSegment()->id == segment.id) {
        model.setSelectedSegment(model.segments()[size_t(*index)]);
    }
    model.updateCurrentZoom();
}

}  // namespace kestrova
