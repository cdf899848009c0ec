#pragma once

#include "project/annotation_enums.h"
#include "project/keyframes.h"
#include "records/camera_enums.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova {

// One timed overlay on the edited video. One record serves every kind: it
// carries the settings of all kinds and only those of its own `type` (and the
// common ones) have an effect. Positions are normalised to the frame (0...1,
// y downward); lengths are points of the preview canvas; times are seconds on
// the recording's axis; rotations are degrees, clockwise on screen.
//
// Two annotations are equal when their identities and positions are; no other
// field takes part.
struct Annotation {
    QUuid id;
    AnnotationType type = AnnotationType::text;
    QPointF position{0.5, 0.5};  // the anchor (centre); used when placement is free, always for arrows and cameras
    double scale = 1;
    double rotation = 0;
    AnnotationPlacement placement = AnnotationPlacement::free;
    AnnotationAnimationStyle animationStyle = AnnotationAnimationStyle::pop;
    double animationDuration = 0.28;  // entrance and exit ramp, seconds

    // Arrow
    QPointF arrowStart{0.3, 0.3};
    QPointF arrowEnd{0.6, 0.6};

    // Text (also an arrow's track-callout badge and the branding name)
    QString text;
    QString brandingCaption;
    BrandingWatermarkStyle brandingStyle = BrandingWatermarkStyle::badge;
    QColor textColor{Qt::white};
    QColor backgroundColor{Qt::black};
    double fontSize = 24;
    TextAnnotationStyle textStyle = TextAnnotationStyle::highlight;

    ArrowAnnotationStyle arrowStyle = ArrowAnnotationStyle::guide;
    QColor arrowColor{Qt::red};
    double arrowWidth = 4;

    // Overlay
    OverlayShapeStyle overlayStyle = OverlayShapeStyle::roundedRect;
    QColor overlayColor{Qt::yellow};
    double overlayStrokeWidth = 3;
    QSizeF overlaySize{200, 120};  // also the privacy mask's area and the camera frame

    // The picture of an overlay or of an image-style privacy mask, in memory
    // only, and the file it was loaded from.
    std::optional<QImage> image;
    std::optional<std::filesystem::path> imagePath;

    double startTime = 0;
    double endTime = 0;

    // Focus box
    DrawBoxStyle drawBoxStyle = DrawBoxStyle::rectangle;
    QColor drawBoxColor{Qt::red};
    double drawBoxWidth = 3;
    QSizeF drawBoxSize{200, 120};
    double drawAnimationDuration = 0.6;

    // Privacy mask
    PrivacyMaskStyle privacyMaskStyle = PrivacyMaskStyle::soft;
    QColor privacyMaskColor{Qt::black};
    double privacyMaskOpacity = 1;
    double privacyMaskCornerRadius = 8;
    // The mask lies on the recording: its position (or its placement's
    // point) is a fraction of the recorded frame and its lengths (size,
    // corner radius) are pixels of it, so every placement of the picture
    // (zoom, crop, aspect, padding) carries it along and it hides the same
    // recorded pixels. A mask saved before has it off: its place is on the
    // canvas as for the other kinds, the video's at zoom 1, and a zoom then
    // carries it with the video.
    bool anchoredToRecording = false;

    // Keystroke
    std::vector<QString> keys;
    int keyStyle = 0;  // 0 Modern, 1 Classic, 2 Dark
    double keySize = 28;
    KeystrokeMode keystrokeMode = KeystrokeMode::automatic;

    // Camera
    CameraDisplayMode cameraDisplayMode = CameraDisplayMode::pip;
    CameraShapeStyle cameraShape = CameraShapeStyle::circle;
    QColor cameraBorderColor{Qt::white};
    double cameraBorderWidth = 0;
    double cameraShadowOpacity = 0.3;
    double cameraScale = 1;
    std::optional<std::filesystem::path> cameraVideoURL;
    double cameraOffsetX = 0;
    double cameraOffsetY = 0;
    std::vector<CameraKeyframe> cameraKeyframes;

    // Spotlight
    double spotlightRadius = 120;
    double spotlightDimming = 0.6;
    std::vector<SpotlightKeyframe> spotlightKeyframes;

    bool operator==(const Annotation& other) const { return id == other.id && position.x() == other.position.x() && position.y() == other.position.y();
    }

    // The anchor as fractions of the canvas (y down): the stored position when
    // placed freely and always for arrows and cameras, else the placement's
    // fixed point.
    QPointF normalizedPosition() const;
    // Where the anchor lies in a canvas of the given size, in canvas points.
    QPointF resolvedPosition(double canvasWidth, double canvasHeight) const;

    // Whether the annotation shows at t: from startTime to endTime, both
    // included; a camera stays 0.18 s longer while it fades out.
    bool isVisible(double t) const;

    // How far the annotation is shown at t: 0 hidden ... 1 fully shown, with a
    // smoothstep ramp in after startTime and out before endTime.
    double presentationProgress(double t) const;

    // The camera frame and the spotlight at t from their keyframes; none
    // without keyframes.
    std::optional<CameraKeyframeValue> interpolatedCameraKeyframe(double t) const;
    std::optional<SpotlightKeyframeValue> interpolatedSpotlightKeyframe(double t) const;

    // Every number it holds (keyframes too) is finite: a value that is not
    // could not be written to project.json.
    bool hasFiniteNumbers() const;
};

// The canvas point, normalised, at which a placement other than free puts an
// annotation's centre; none for free.
std::optional<QPointF> placementAnchor(AnnotationPlacement placement);

}  // namespace kestrova
