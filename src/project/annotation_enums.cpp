/*
 * Maps each annotation kind to the name the editor shows, which can differ from its stored text in
 * the header's table.
 */
#include "project/annotation_enums.h"

namespace kestrova {

QString annotationTypeTitle(AnnotationType type) {
    switch (type) {
    case AnnotationType::text: return QStringLiteral("Text");
    case AnnotationType::arrow: return QStringLiteral("Arrow");
    case AnnotationType::overlay: return QStringLiteral("Overlay");
    case AnnotationType::drawBox: return QStringLiteral("Focus Box");
    case AnnotationType::privacyMask: return QStringLiteral("Privacy Mask");
    case AnnotationType::keystroke: return QStringLiteral("Shortcut");
    case AnnotationType::camera: return QStringLiteral("Camera");
    case AnnotationType::spotlight: return QStringLiteral("Spotlight");
    }
    // Reached only for a value outside the enumeration; it gives an empty title.
    return {};
}

}  // namespace kestrova
