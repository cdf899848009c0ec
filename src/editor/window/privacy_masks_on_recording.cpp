/*
 * Works on a copy of the model's annotations, leaving the model unchanged. It builds a one-off,
 * unzoomed export frame of the preview's size from the model's settings. It then asks that frame's
 * view where each canvas-placed mask shows and which mask hides that spot on the recording.
 */
#include "editor/window/privacy_masks_on_recording.h"

#include "editor/model/editor_view_model.h"
#include "export/export_settings_factory.h"
#include "rendering/exact/export_frame_state.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_settings.h"

#include <algorithm>
#include <memory>

namespace kestrova {

namespace {

bool isOnCanvas(const Annotation& annotation) {
    return annotation.type == AnnotationType::privacyMask && !annotation.anchoredToRecording;
}

}  // namespace

std::optional<std::vector<Annotation>> annotationsWithMasksOnRecording(const EditorViewModel& model, QSizeF canvas) {
    std::vector<Annotation> annotations = model.annotations();
    // With nothing to convert, or no size to convert through, the result is none rather than an
    // unchanged copy.
    if (std::none_of(annotations.begin(), annotations.end(), isOnCanvas) || model.videoSize().isEmpty() ||
        canvas.isEmpty()) {
        return std::nullopt;
    }
    // The preview's frame of the model's settings, unzoomed.
    ExportFrameState frame;
    frame.settings = std::make_shared<const ExportSettings>(makeExportSettings(model, canvas.width(), canvas.height()));
    frame.sourceSize = model.videoSize();
    frame.outputSize = canvas;
    frame.editorCanvas = true;
    const ExportFrameView view(frame);
    for (Annotation& annotation : annotations) {
        if (isOnCanvas(annotation)) {
            // The shown rect is measured before the mask is replaced, so the placement uses the
            // mask as saved.
            annotation = view.privacyMaskShownAt(annotation, view.privacyMaskPlacement(annotation).shownRect());
        }
    }
    return annotations;
}

}  // namespace kestrova
