// The kind panels of the annotation inspector, one per annotation kind.

#include "editor/inspectors/annotation_kind_panel.h"
#include "editor/inspectors/text_panel.h"

namespace kestrova {

AnnotationKindPanel* makeAnnotationKindPanel(AnnotationType type, AnnotationEditor& editor) {
    switch (type) {
    case AnnotationType::text: return new TextPanel(editor);
    case AnnotationType::arrow:
    case AnnotationType::overlay:
    case AnnotationType::drawBox:
    case AnnotationType::privacyMask:
    case AnnotationType::keystroke:
    case AnnotationType::camera:
    case AnnotationType::spotlight: return nullptr;
    }
    return nullptr;
}

}  // namespace kestrova
