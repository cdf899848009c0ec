// The kind panels of the annotation inspector, one per annotation kind.

#include "editor/inspectors/annotation_kind_panel.h"
#include "editor/inspectors/arrow_panel.h"
#include "editor/inspectors/camera_annotation_panel.h"
#include "editor/inspectors/focus_box_panel.h"
#include "editor/inspectors/overlay_panel.h"
#include "editor/inspectors/privacy_mask_panel.h"
#include "editor/inspectors/shortcut_panel.h"
#include "editor/inspectors/spotlight_panel.h"
#include "editor/inspectors/text_panel.h"

namespace kestrova {

// Returns a new panel for `type`, bound to `editor` and created without a parent, so the caller
// must place it in a layout or otherwise own it. The inspector keeps one panel per kind.
AnnotationKindPanel* makeAnnotationKindPanel(AnnotationType type, AnnotationEditor& editor) {
    switch (type) {
    case AnnotationType::text: return new TextPanel(editor);
    case AnnotationType::arrow: return new ArrowPanel(editor);
    case AnnotationType::overlay: return new OverlayPanel(editor);
    case AnnotationType::drawBox: return new FocusBoxPanel(editor);
    case AnnotationType::privacyMask: return new PrivacyMaskPanel(editor);
    case AnnotationType::keystroke: return new ShortcutPanel(editor);
    case AnnotationType::camera: return new CameraAnnotationPanel(editor);
    case AnnotationType::spotlight: return new SpotlightPanel(editor);
    }
    // Reached only when `type` matches none of the eight cases above; the caller then gets no
    // panel.
    return nullptr;
}

}  // namespace kestrova
