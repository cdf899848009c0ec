/*
 * Gives each annotation preset its editor title. Several presets share a title with an annotation
 * kind or a text style rather than having one of their own.
 */
#include "project/annotation_preset.h"

namespace kestrova {

QString annotationPresetTitle(AnnotationPreset preset) {
    switch (preset) {
    case AnnotationPreset::arrow: return QStringLiteral("Arrow");
    case AnnotationPreset::step: return QStringLiteral("Step");
    case AnnotationPreset::highlight: return QStringLiteral("Highlight");
    case AnnotationPreset::tip: return QStringLiteral("Tip");
    case AnnotationPreset::focusBox: return QStringLiteral("Focus Box");
    // Shorter than the "Privacy Mask" title of the kind.
    case AnnotationPreset::privacyMask: return QStringLiteral("Privacy");
    case AnnotationPreset::spotlight: return QStringLiteral("Spotlight");
    case AnnotationPreset::shortcut: return QStringLiteral("Shortcut");
    case AnnotationPreset::branding: return QStringLiteral("Branding");
    }
    // Reached only for a value outside the enumeration; it gives an empty title.
    return {};
}

}  // namespace kestrova
