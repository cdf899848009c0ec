#pragma once

#include <QString>

#include <array>

namespace kestrova {

// The ready-made annotations of the annotation palette. Not persisted: the
// editor's add-preset command turns one into an annotation.
enum class AnnotationPreset { arrow, step, highlight, tip, focusBox, privacyMask, spotlight, shortcut, branding };

// The palette's order.
inline constexpr std::array<AnnotationPreset, 9> allAnnotationPresets{
    AnnotationPreset::arrow,     AnnotationPreset::step,        AnnotationPreset::highlight,
    AnnotationPreset::tip,       AnnotationPreset::focusBox,    AnnotationPreset::privacyMask,
    AnnotationPreset::spotlight, AnnotationPreset::shortcut,    AnnotationPreset::branding,
};

QString annotationPresetTitle(AnnotationPreset preset);

}  // namespace kestrova
