/*
 * Declares the kinds and styles an annotation can take and, for each enumeration, an EnumTexts
 * specialisation that pairs every case with its text. Each table lists every case once, in
 * declaration order, and its array size equals the case count. A case added to an enumeration has
 * no text until its table gains an entry and its size grows by one. Only AnnotationType uses its
 * case names as texts; the other tables hold title-case labels, some shorter than the case name.
 */
#pragma once

#include "platform/core/enum_text.h"

#include <QString>

// Kinds and styles of annotations. Each text is at once the stored form, the
// picker label and the identity of the case.

namespace kestrova {

// Display names come from annotationTypeTitle and stored texts from the table below, and the two
// differ: drawBox is stored as "drawBox" but shown as "Focus Box".
enum class AnnotationType { text, arrow, overlay, drawBox, privacyMask, keystroke, camera, spotlight };

// The name the editor shows for a kind ("Focus Box" for drawBox).
QString annotationTypeTitle(AnnotationType type);

// Where an annotation sits: free (at its position) or a fixed canvas anchor.
enum class AnnotationPlacement { free, topLeft, topCenter, topRight, center, lowerThird, bottomCenter, bottomRight };

// The entrance and exit animation of an annotation.
enum class AnnotationAnimationStyle { none, fade, pop, rise, slideLeft };

enum class TextAnnotationStyle { callout, label, highlight, code, tip, step, branding };

// The layout of a branding badge.
enum class BrandingWatermarkStyle { badge, compact, minimal };

// trackCallout is the arrow style whose badge uses the annotation's text field.
enum class ArrowAnnotationStyle { guide, click, trackCallout };

// spotlight here is a shape of an overlay, separate from the spotlight annotation kind.
enum class OverlayShapeStyle { rectangle, roundedRect, circle, oval, spotlight };

// Shares the texts "Rectangle" and "Rounded" with OverlayShapeStyle; each table belongs to its own
// specialised type, so the repeats do not collide.
enum class DrawBoxStyle { rectangle, roundedRect };

// How a privacy mask hides what is under it.
enum class PrivacyMaskStyle { soft, solid, mosaic, image };

// Whether a keystroke annotation shows the recorded keys or keys typed in.
enum class KeystrokeMode { automatic, custom };

template <>
struct EnumTexts<AnnotationType> {
    // Eight entries for the eight cases. Since each text is the stored form, renaming one would
    // leave values saved under the old text matching no entry.
    static constexpr std::array<std::pair<AnnotationType, std::string_view>, 8> table{{
        {AnnotationType::text, "text"},
        {AnnotationType::arrow, "arrow"},
        {AnnotationType::overlay, "overlay"},
        {AnnotationType::drawBox, "drawBox"},
        {AnnotationType::privacyMask, "privacyMask"},
        {AnnotationType::keystroke, "keystroke"},
        {AnnotationType::camera, "camera"},
        {AnnotationType::spotlight, "spotlight"},
    }};
};

template <>
struct EnumTexts<AnnotationPlacement> {
    // topCenter and bottomCenter are written "Top" and "Bottom", not after their case names.
    static constexpr std::array<std::pair<AnnotationPlacement, std::string_view>, 8> table{{
        {AnnotationPlacement::free, "Free"},
        {AnnotationPlacement::topLeft, "Top Left"},
        {AnnotationPlacement::topCenter, "Top"},
        {AnnotationPlacement::topRight, "Top Right"},
        {AnnotationPlacement::center, "Center"},
        {AnnotationPlacement::lowerThird, "Lower Third"},
        {AnnotationPlacement::bottomCenter, "Bottom"},
        {AnnotationPlacement::bottomRight, "Bottom Right"},
    }};
};

template <>
struct EnumTexts<AnnotationAnimationStyle> {
    // slideLeft is written "Slide".
    static constexpr std::array<std::pair<AnnotationAnimationStyle, std::string_view>, 5> table{{
        {AnnotationAnimationStyle::none, "None"},
        {AnnotationAnimationStyle::fade, "Fade"},
        {AnnotationAnimationStyle::pop, "Pop"},
        {AnnotationAnimationStyle::rise, "Rise"},
        {AnnotationAnimationStyle::slideLeft, "Slide"},
    }};
};

template <>
struct EnumTexts<TextAnnotationStyle> {
    // Seven entries, one per TextAnnotationStyle case, branding included.
    static constexpr std::array<std::pair<TextAnnotationStyle, std::string_view>, 7> table{{
        {TextAnnotationStyle::callout, "Callout"},
        {TextAnnotationStyle::label, "Label"},
        {TextAnnotationStyle::highlight, "Highlight"},
        {TextAnnotationStyle::code, "Code"},
        {TextAnnotationStyle::tip, "Tip"},
        {TextAnnotationStyle::step, "Step"},
        {TextAnnotationStyle::branding, "Branding"},
    }};
};

template <>
struct EnumTexts<BrandingWatermarkStyle> {
    static constexpr std::array<std::pair<BrandingWatermarkStyle, std::string_view>, 3> table{{
        {BrandingWatermarkStyle::badge, "Badge"},
        {BrandingWatermarkStyle::compact, "Compact"},
        {BrandingWatermarkStyle::minimal, "Minimal"},
    }};
};

template <>
struct EnumTexts<ArrowAnnotationStyle> {
    static constexpr std::array<std::pair<ArrowAnnotationStyle, std::string_view>, 3> table{{
        {ArrowAnnotationStyle::guide, "Guide"},
        {ArrowAnnotationStyle::click, "Click"},
        {ArrowAnnotationStyle::trackCallout, "Track Callout"},
    }};
};

template <>
struct EnumTexts<OverlayShapeStyle> {
    // roundedRect is written "Rounded".
    static constexpr std::array<std::pair<OverlayShapeStyle, std::string_view>, 5> table{{
        {OverlayShapeStyle::rectangle, "Rectangle"},
        {OverlayShapeStyle::roundedRect, "Rounded"},
        {OverlayShapeStyle::circle, "Circle"},
        {OverlayShapeStyle::oval, "Oval"},
        {OverlayShapeStyle::spotlight, "Spotlight"},
    }};
};

template <>
struct EnumTexts<DrawBoxStyle> {
    static constexpr std::array<std::pair<DrawBoxStyle, std::string_view>, 2> table{{
        {DrawBoxStyle::rectangle, "Rectangle"},
        {DrawBoxStyle::roundedRect, "Rounded"},
    }};
};

template <>
struct EnumTexts<PrivacyMaskStyle> {
    static constexpr std::array<std::pair<PrivacyMaskStyle, std::string_view>, 4> table{{
        {PrivacyMaskStyle::soft, "Soft"},
        {PrivacyMaskStyle::solid, "Solid"},
        {PrivacyMaskStyle::mosaic, "Mosaic"},
        {PrivacyMaskStyle::image, "Image"},
    }};
};

template <>
struct EnumTexts<KeystrokeMode> {
    // automatic is written "Auto".
    static constexpr std::array<std::pair<KeystrokeMode, std::string_view>, 2> table{{
        {KeystrokeMode::automatic, "Auto"},
        {KeystrokeMode::custom, "Custom"},
    }};
};

}  // namespace kestrova
