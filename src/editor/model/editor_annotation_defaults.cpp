// What a new annotation looks like: the values every kind starts from, each
// kind's own, the palette's presets, and the default span of a new camera
// overlay or zoom segment.

#include "editor/model/editor_view_model.h"

#include "platform/core/log.h"
#include "platform/style/system_colors.h"
#include "project/named_colors.h"
#include "records/camera_overlay_frames.h"

#include <QRandomGenerator>

#include <algorithm>

namespace kestrova {

namespace {

// The default span is this share of the recording, from kShortestDefaultSpan
// to kLongestDefaultSpan seconds.
constexpr double kDefaultSpanShare = 0.1;
// Bounds on the default span. A 20 s recording gets 2 s, a 0.5 s one is raised to 0.1 s, and a 60
// s one is capped at 3 s.
constexpr double kShortestDefaultSpan = 0.1;
constexpr double kLongestDefaultSpan = 3.0;
// A new annotation lasts this long from the playhead.
constexpr double kNewAnnotationLength = 4.0;
// New annotations land this far (at most) off the centre, on the diagonal.
constexpr double kPlacementJitter = 0.05;
// Camera overlays are 4:3, narrower over portrait recordings.
constexpr double kCameraWidth = 220;
// With the 4:3 aspect these widths give 220×165 normally and 180×135 over portrait video.
constexpr double kPortraitCameraWidth = 180;
constexpr double kCameraAspect = 4.0 / 3.0;
// The branding badge of a recording without length still has one.
constexpr double kShortestBranding = 0.01;

// Every field as a new annotation of `kind` starts, before the kind's own
// values; `position` and the span are the caller's.
Annotation commonDefaults(AnnotationType kind, QPointF position, double startTime, double endTime) {
    using namespace named_colors;
    // Fields of every kind are set, not only those of `kind`, so the per-kind code only overrides.
    // A fresh id is made on each call. anchoredToRecording is not set here.
    Annotation a;
    a.id = QUuid::createUuid();
    a.type = kind;
    a.position = position;
    a.scale = 1.0;
    a.rotation = 0;
    a.placement = AnnotationPlacement::free;
    a.animationStyle = AnnotationAnimationStyle::pop;
    a.animationDuration = 0.28;
    a.arrowStart = QPointF(0.4, 0.5);
    a.arrowEnd = QPointF(0.6, 0.5);
    a.text = QStringLiteral("Double click to edit");
    a.brandingCaption = QStringLiteral("RECORDED WITH");
    a.brandingStyle = BrandingWatermarkStyle::badge;
    a.textColor = white();
    // The background is black at 70 % alpha, which the text kinds and presets mostly replace.
    a.backgroundColor = platform::withAlpha(black(), 0.7);
    a.fontSize = 32;
    a.textStyle = TextAnnotationStyle::highlight;
    a.arrowStyle = ArrowAnnotationStyle::guide;
    a.arrowColor = green();
    a.arrowWidth = 3;
    a.overlayStyle = OverlayShapeStyle::roundedRect;
    a.overlayColor = yellow();
    a.overlayStrokeWidth = 3;
    a.overlaySize = QSizeF(100, 100);
    // Optional media fields are reset so a new annotation never points at a file. The camera
    // factory fills cameraVideoURL afterwards.
    a.image.reset();
    a.imagePath.reset();
    a.startTime = startTime;
    a.endTime = endTime;
    a.drawBoxStyle = DrawBoxStyle::rectangle;
    a.drawBoxColor = red();
    a.drawBoxWidth = 4;
    a.drawBoxSize = QSizeF(150, 80);
    a.drawAnimationDuration = 0.5;
    a.privacyMaskStyle = PrivacyMaskStyle::soft;
    a.privacyMaskColor = black();
    a.privacyMaskOpacity = 1;
    a.privacyMaskCornerRadius = 8;
    // These are the default keys for kinds other than keystroke. Keystroke annotations from
    // makeAnnotation clear them, while makeKeystrokeAnnotation replaces them with the caller's
    // keys.
    a.keys = {QStringLiteral("⌘"), QStringLiteral("C")};
    a.keyStyle = 0;
    a.keySize = 60;
    a.keystrokeMode = KeystrokeMode::automatic;
    a.cameraDisplayMode = CameraDisplayMode::halfRight;
    a.cameraShape = CameraShapeStyle::circle;
    a.cameraBorderColor = white();
    a.cameraBorderWidth = 0;
    a.cameraShadowOpacity = 0;
    a.cameraScale = 1.2;
    a.cameraVideoURL.reset();
    a.cameraOffsetX = 0;
    a.cameraOffsetY = 0;
    a.cameraKeyframes.clear();
    a.spotlightRadius = 140;
    a.spotlightDimming = 0.55;
    a.spotlightKeyframes.clear();
    return a;
}

// Used by the text case of makeAnnotation and again by the highlight preset. Applying it twice
// gives the same result, because it only assigns constants.
void applyHighlightText(Annotation& a) {
    a.text = QStringLiteral("Highlight");
    a.textStyle = TextAnnotationStyle::highlight;
    a.placement = AnnotationPlacement::center;
    a.textColor = named_colors::black();
    a.backgroundColor = platform::withAlpha(named_colors::yellow(), 0.85);
    a.animationStyle = AnnotationAnimationStyle::pop;
}

// Used by the arrow case of makeAnnotation and again by the arrow preset, where the second pass
// changes nothing.
void applyGuideArrow(Annotation& a) {
    a.arrowStyle = ArrowAnnotationStyle::guide;
    a.arrowColor = named_colors::yellow();
    a.arrowWidth = 5;
    a.animationDuration = 0.65;
    a.animationStyle = AnnotationAnimationStyle::fade;
}

// Used only in the camera log line, where an absent path prints as "nil".
QString pathText(const std::optional<std::filesystem::path>& file) {
    return file ? QString::fromStdString(file->string()) : QStringLiteral("nil");
}

}  // namespace

// Centres a span of the chosen length on `time`, then clamps it to the recording. If the end was
// clamped, the start moves back to keep the length. Example: duration 20, time 19.5 gives length 2
// and start 18.5. The end becomes min(20.5, 20) = 20, only 1.5 long, so the start becomes 18,
// giving 18 to 20.
TimeRange EditorViewModel::defaultAnnotationTimeRange(double time) const {
    const double duration = view_.duration;
    // A recording with no length, or an unknown one, gets an empty span at 0.
    if (duration <= 0) return {0, 0};
    const double share = kDefaultSpanShare * duration;
    // A share under 3 s is raised to at least 0.1 s, and anything larger is capped at 3 s.
    const double length = share < kLongestDefaultSpan ? std::max(share, kShortestDefaultSpan) : kLongestDefaultSpan;
    double start = std::max(time - length / 2, 0.0);
    const double end = std::min(start + length, duration);
    // The start is clamped at 0, so a recording shorter than the length gets the span 0 to
    // duration.
    if (end - start < length) start = std::max(end - length, 0.0);
    return {start, end};
}

CameraOverlayRecommendation EditorViewModel::cameraOverlayRecommendation() const {
    const QSizeF video = view_.videoSize;
    // Both sides must be positive, so an unknown video size of 0×0 counts as landscape.
    const bool portrait = video.width() > 0 && video.height() > 0 && video.width() < video.height();
    const double width = portrait ? kPortraitCameraWidth : kCameraWidth;
    CameraOverlayRecommendation look;
    look.displayMode = CameraDisplayMode::pip;
    look.position = QPointF(0.82, 0.82);
    look.overlaySize = QSizeF(width, width / kCameraAspect);
    look.cameraShape = CameraShapeStyle::circle;
    look.cameraBorderWidth = 0;
    look.cameraShadowOpacity = 0;
    look.cameraScale = 1.2;
    return look;
}

// Starts from commonDefaults at the recommended position, then copies the recommendation over it.
// The border colour and offsets restate the common values. The camera file comes from
// cameraVideoURL().
Annotation EditorViewModel::makeCameraAnnotation(double startTime, double endTime) const {
    const CameraOverlayRecommendation look = cameraOverlayRecommendation();
    Annotation a = commonDefaults(AnnotationType::camera, look.position, startTime, endTime);
    a.placement = AnnotationPlacement::free;
    a.animationStyle = AnnotationAnimationStyle::pop;
    a.overlaySize = look.overlaySize;
    a.cameraDisplayMode = look.displayMode;
    a.cameraShape = look.cameraShape;
    a.cameraBorderColor = named_colors::white();
    a.cameraBorderWidth = look.cameraBorderWidth;
    a.cameraShadowOpacity = look.cameraShadowOpacity;
    a.cameraScale = look.cameraScale;
    a.cameraOffsetX = 0;
    a.cameraOffsetY = 0;
    a.cameraVideoURL = cameraVideoURL();
    return a;
}

// The caller's span and keys are used as given. Keys are 56 here against 60 in commonDefaults, and
// the overlay sits at the bottom centre.
Annotation EditorViewModel::makeKeystrokeAnnotation(double startTime, double endTime, std::vector<QString> keys) const {
    Annotation a = commonDefaults(AnnotationType::keystroke, QPointF(0.5, 0.84), startTime, endTime);
    a.placement = AnnotationPlacement::bottomCenter;
    a.animationStyle = AnnotationAnimationStyle::rise;
    a.keys = std::move(keys);
    a.keystrokeMode = KeystrokeMode::automatic;
    a.keyStyle = 0;
    a.keySize = 56;
    return a;
}

// Camera annotations take the default span around the playhead and log both file paths. Every
// other kind starts at the playhead, runs kNewAnnotationLength seconds, and then gets its kind's
// overrides.
Annotation EditorViewModel::makeAnnotation(AnnotationType kind) const {
    if (kind == AnnotationType::camera) {
        const TimeRange span = defaultAnnotationTimeRange(view_.currentTime);
        Annotation camera = makeCameraAnnotation(span.start, span.end);
        platform::logLine(QStringLiteral("Camera annotation created - cameraURL: ") + pathText(camera.cameraVideoURL) +
                          QStringLiteral(", mainVideoURL: ") + pathText(view_.mainVideoURL));
        return camera;
    }

    // generateDouble lies in [0, 1), so the jitter lies in [-0.05, 0.05). The same offset on both
    // axes keeps the annotation on the diagonal through the centre.
    const double jitter = (QRandomGenerator::global()->generateDouble() * 2 - 1) * kPlacementJitter;
    const double start = view_.currentTime;
    // The end is clipped to the recording, so a playhead at 18 in a 20 s recording gives 18 to 20.
    Annotation a = commonDefaults(kind, QPointF(0.5 + jitter, 0.5 + jitter), start,
                                  std::min(start + kNewAnnotationLength, view_.duration));
    switch (kind) {
    case AnnotationType::text:
        applyHighlightText(a);
        break;
    case AnnotationType::arrow:
        // Both endpoints move by the same jitter, so the arrow stays horizontal and 0.2 long.
        a.arrowStart = QPointF(0.4 + jitter, 0.5 + jitter);
        a.arrowEnd = QPointF(0.6 + jitter, 0.5 + jitter);
        applyGuideArrow(a);
        a.text = QStringLiteral("1");
        break;
    case AnnotationType::overlay:
    // Camera already returned above; it is listed so the switch names every kind.
    case AnnotationType::camera:
        break;
    case AnnotationType::drawBox:
        a.placement = AnnotationPlacement::center;
        a.drawBoxColor = named_colors::yellow();
        a.animationStyle = AnnotationAnimationStyle::none;
        a.drawAnimationDuration = 0.45;
        break;
    case AnnotationType::privacyMask:
        a.placement = AnnotationPlacement::center;
        a.overlaySize = QSizeF(280, 96);
        a.privacyMaskStyle = PrivacyMaskStyle::soft;
        a.privacyMaskColor = named_colors::black();
        a.privacyMaskOpacity = 1;
        a.privacyMaskCornerRadius = 12;
        // Only the privacy mask sets anchoredToRecording in these factories.
        a.anchoredToRecording = true;
        a.animationStyle = AnnotationAnimationStyle::none;
        break;
    case AnnotationType::keystroke:
        a.placement = AnnotationPlacement::bottomCenter;
        a.animationStyle = AnnotationAnimationStyle::rise;
        a.keyStyle = 2;
        // Keystroke annotations made here start with no keys, unlike the shortcut keys left by
        // commonDefaults for other kinds.
        a.keys.clear();
        a.keystrokeMode = KeystrokeMode::automatic;
        break;
    case AnnotationType::spotlight:
        a.spotlightRadius = 140;
        a.spotlightDimming = 0.55;
        a.animationStyle = AnnotationAnimationStyle::fade;
        break;
    }
    return a;
}

// Each preset builds on makeAnnotation, so it inherits the jitter, the playhead span and the
// kind's overrides, then sets its own look.
Annotation EditorViewModel::makePresetAnnotation(AnnotationPreset preset) const {
    using namespace named_colors;
    switch (preset) {
    case AnnotationPreset::arrow: {
        Annotation a = makeAnnotation(AnnotationType::arrow);
        applyGuideArrow(a);
        return a;
    }
    case AnnotationPreset::step: {
        Annotation a = makeAnnotation(AnnotationType::text);
        a.text = QStringLiteral("1");
        a.textStyle = TextAnnotationStyle::step;
        a.placement = AnnotationPlacement::center;
        a.fontSize = 30;
        a.textColor = white();
        a.backgroundColor = QColor::fromRgbF(0.12f, 0.42f, 1.0f, 1.0f);
        a.animationStyle = AnnotationAnimationStyle::pop;
        return a;
    }
    case AnnotationPreset::highlight: {
        Annotation a = makeAnnotation(AnnotationType::text);
        applyHighlightText(a);
        a.fontSize = 32;
        return a;
    }
    case AnnotationPreset::tip: {
        Annotation a = makeAnnotation(AnnotationType::text);
        a.text = QStringLiteral("Tip");
        a.textStyle = TextAnnotationStyle::tip;
        a.placement = AnnotationPlacement::topCenter;
        a.fontSize = 32;
        a.backgroundColor = platform::withAlpha(black(), 0.76);
        a.textColor = white();
        a.animationStyle = AnnotationAnimationStyle::pop;
        return a;
    }
    case AnnotationPreset::focusBox: {
        Annotation a = makeAnnotation(AnnotationType::drawBox);
        a.drawBoxStyle = DrawBoxStyle::roundedRect;
        a.drawBoxColor = yellow();
        a.drawBoxWidth = 5;
        a.drawBoxSize = QSizeF(260, 140);
        a.drawAnimationDuration = 0.4;
        a.placement = AnnotationPlacement::center;
        return a;
    }
    case AnnotationPreset::privacyMask: {
        Annotation a = makeAnnotation(AnnotationType::privacyMask);
        a.overlaySize = QSizeF(320, 110);
        a.privacyMaskStyle = PrivacyMaskStyle::soft;
        a.privacyMaskColor = black();
        a.privacyMaskOpacity = 1;
        a.privacyMaskCornerRadius = 14;
        return a;
    }
    case AnnotationPreset::spotlight: {
        Annotation a = makeAnnotation(AnnotationType::spotlight);
        // The preset spotlight is larger and darker than the 140 and 0.55 of a plain one.
        a.spotlightRadius = 170;
        a.spotlightDimming = 0.62;
        return a;
    }
    case AnnotationPreset::shortcut: {
        Annotation a = makeAnnotation(AnnotationType::keystroke);
        a.keys.clear();
        a.keystrokeMode = KeystrokeMode::automatic;
        a.keyStyle = 2;
        a.keySize = 58;
        a.placement = AnnotationPlacement::bottomCenter;
        return a;
    }
    case AnnotationPreset::branding: {
        Annotation a = makeAnnotation(AnnotationType::text);
        a.brandingCaption = QStringLiteral("RECORDED WITH");
        a.brandingStyle = BrandingWatermarkStyle::badge;
        a.text = QStringLiteral("Kestrova");
        a.textStyle = TextAnnotationStyle::branding;
        a.placement = AnnotationPlacement::bottomRight;
        // The branding badge spans the whole recording instead of starting at the playhead. With a
        // zero duration, kShortestBranding still gives it a 0.01 s span.
        a.startTime = 0;
        a.endTime = std::max(view_.duration, kShortestBranding);
        a.fontSize = 18;
        a.backgroundColor = platform::withAlpha(black(), 0.42);
        a.textColor = white();
        a.animationStyle = AnnotationAnimationStyle::fade;
        return a;
    }
    }
    // Reached only for a preset value outside the listed cases, which falls back to a plain text
    // annotation.
    return makeAnnotation(AnnotationType::text);
}

}  // namespace kestrova
