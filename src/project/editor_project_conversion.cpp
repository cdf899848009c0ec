// Moving an edited recording between the editor's state and its project
// document. Identities are not stored: every load makes new ones.

#include "project/editor_project.h"

#include "platform/core/bounded_file.h"
#include "platform/core/package_name.h"
#include "project/editor_state.h"
#include "project/package_pictures.h"

namespace kestrova {

namespace {

using CodablePoint = EditorProject::CodablePoint;
using CodableSize = EditorProject::CodableSize;

// The four helpers copy coordinates field by field between Qt's geometry types and the stored
// point and size records, one pair for each direction.
CodablePoint codablePoint(const QPointF& point) { return {point.x(), point.y()}; }
CodableSize codableSize(const QSizeF& size) { return {size.width(), size.height()}; }
QPointF point(const CodablePoint& stored) { return {stored.x, stored.y}; }
QSizeF size(const CodableSize& stored) { return {stored.width, stored.height}; }

// "Linear" and "EaseOut" by name; anything else eases in and out.
KeyframeEasing easingFromText(const QString& text) {
    // Comparison is exact and case-sensitive, so a text such as "linear" falls through to
    // ease-in-out.
    if (text == QLatin1String("Linear")) return KeyframeEasing::linear;
    if (text == QLatin1String("EaseOut")) return KeyframeEasing::easeOut;
    return KeyframeEasing::easeInOut;
}

// Both a missing text and a text that enumFromText maps to no value give `fallback`; for example
// enumOr(std::nullopt, X) and enumOr of an unknown name both return X.
template <typename E>
E enumOr(const std::optional<QString>& text, E fallback) {
    return text ? enumFromText<E>(*text).value_or(fallback) : fallback;
}

// The file `name` names inside the package, unless it leads out of it.
std::optional<std::filesystem::path> fileInside(const std::filesystem::path& packageFolder,
                                                const std::optional<QString>& name) {
    // A missing name, or one resolvePackageRelativeName cannot turn into a path, gives no file.
    // Only the outsideFolder result from regularFileProblem rejects a resolved path; any other
    // result keeps it, so the caller may receive a path that still fails to read.
    const auto file = name ? platform::resolvePackageRelativeName(packageFolder, *name) : std::nullopt;
    if (file && platform::regularFileProblem({*file, packageFolder}) == platform::FileReadError::outsideFolder) {
        return std::nullopt;
    }
    return file;
}

// "Contrast Arrow" is matched before the generic lookup and maps to bigArrow; any other text
// enumFromText does not recognise becomes defaultArrow.
CursorStyle cursorStyleFromText(const QString& text) {
    if (text == QLatin1String("Contrast Arrow")) return CursorStyle::bigArrow;
    return enumFromText<CursorStyle>(text).value_or(CursorStyle::defaultArrow);
}

}  // namespace

// Builds the stored document from the editor's state plus file names the caller has already
// chosen. The stored segment, clip, marker and keyframe records built here take no identities from
// the editor, which is why every load makes new ones. File names are copied as given, without any
// check that they resolve inside a package.
EditorProject EditorProject::editStateFromEditor(
    const QUuid& id, const QString& name, const QDateTime& createdAt, const QDateTime& updatedAt,
    const QString& mainVideoFile, const std::optional<QString>& cameraVideoFile,
    const std::optional<QString>& iosDeviceVideoFile, const std::optional<QString>& customBackgroundImageFile,
    const std::optional<QString>& customSoundFile, const EditorState& editor,
    const std::map<int, QString>& overlayImageFiles) {
    EditState state;
    // Segments keep their list order, and each segment's zoom keyframes keep theirs.
    for (const EditSegment& segment : editor.segments) {
        Segment stored;
        // Anything that is not a trim is stored as "zoom"; editSegment reads back only "trim" as a
        // trim, so both types round-trip.
        stored.type = segment.type == SegmentType::trim ? QStringLiteral("trim") : QStringLiteral("zoom");
        stored.startTime = segment.startTime;
        stored.endTime = segment.endTime;
        stored.zoomLevel = segment.zoomLevel;
        stored.centerX = segment.centerX;
        stored.centerY = segment.centerY;
        stored.zoomMode = enumText(segment.zoomMode);
        for (const ZoomKeyframe& key : segment.zoomKeyframes) {
            stored.zoomKeyframes.push_back({key.time, key.zoomLevel, key.centerX, key.centerY, enumText(key.easing)});
        }
        stored.origin = enumText(segment.origin);
        state.segments.push_back(std::move(stored));
    }
    for (const TimelineClip& clip : editor.timelineClips) {
        state.timelineClips.push_back(
            {clip.startTime, clip.endTime, clip.speed, clip.hasZoom, clip.zoomLevel, clip.centerX, clip.centerY});
    }
    for (const TimelineMarker& marker : editor.markers) state.markers.push_back({marker.time, marker.title});
    // The index passed is the annotation's position in drawing order, and it is the key under
    // which overlayImageFiles is searched.
    for (size_t i = 0; i < editor.annotations.size(); ++i) {
        state.annotations.push_back(annotationState(int(i), editor.annotations[i], overlayImageFiles));
    }

    state.headTrim = editor.headTrim;
    state.tailTrim = editor.tailTrim;
    state.backgroundType = enumText(editor.backgroundType);
    state.customBackgroundColor = codableColor(editor.customBackgroundColor);
    state.selectedWallpaper = editor.selectedWallpaper;
    state.selectedGradient = codableGradientPreset(editor.selectedGradient);
    state.backgroundPadding = editor.backgroundPadding;
    state.canvasAspectRatio = enumText(editor.canvasAspectRatio);
    state.canvasContentMode = enumText(editor.canvasContentMode);
    state.canvasCropEnabled = editor.canvasCropEnabled;
    // The crop region is copied as the editor holds it.
    state.canvasCropRegion = editor.canvasCropRegion;
    state.cursorStyle = enumText(editor.cursorStyle);
    state.mouseSize = editor.mouseSize;
    state.clickEffect = enumText(editor.clickEffect);
    state.ringColor = codableColor(editor.ringColor);
    state.cursorSmoothing = editor.cursorSmoothing;
    state.deviceFrameType = enumText(editor.deviceFrameType);
    state.deviceFrameColor = enumText(editor.deviceFrameColor);
    state.includeCameraOverlay = editor.includeCameraOverlay;
    state.includeOriginalAudioInExport = editor.includeOriginalAudioInExport;
    // A custom sound replaces any preset.
    if (!customSoundFile && editor.backgroundSoundPreset) {
        // With a custom sound file the preset is left out of the document. On load, applyEditState
        // also drops the preset whenever the sound file resolves inside the package.
        state.backgroundSoundPreset = enumText(*editor.backgroundSoundPreset);
    }
    state.backgroundSoundVolume = editor.backgroundSoundVolume;
    state.backgroundSoundLoop = editor.backgroundSoundLoop;

    EditorProject project;
    project.id = id;
    project.name = name;
    project.createdAt = createdAt;
    project.updatedAt = updatedAt;
    project.mainVideoFile = mainVideoFile;
    project.cameraVideoFile = cameraVideoFile;
    project.iosDeviceVideoFile = iosDeviceVideoFile;
    project.customBackgroundImageFile = customBackgroundImageFile;
    project.customSoundFile = customSoundFile;
    project.editState = std::move(state);
    return project;
}

// Copies one annotation field by field. The picture itself is not stored, only the name found
// under `index` in overlayImageFiles; an annotation with no entry there leaves overlayImageFile
// unset.
EditorProject::AnnotationState EditorProject::annotationState(int index, const Annotation& a,
                                                              const std::map<int, QString>& overlayImageFiles) {
    AnnotationState s;
    s.type = enumText(a.type);
    s.position = codablePoint(a.position);
    s.scale = a.scale;
    s.rotation = a.rotation;
    s.placement = enumText(a.placement);
    s.animationStyle = enumText(a.animationStyle);
    s.animationDuration = a.animationDuration;
    s.arrowStart = codablePoint(a.arrowStart);
    s.arrowEnd = codablePoint(a.arrowEnd);
    s.text = a.text;
    s.brandingCaption = a.brandingCaption;
    s.brandingStyle = enumText(a.brandingStyle);
    s.textColor = codableColor(a.textColor);
    s.backgroundColor = codableColor(a.backgroundColor);
    s.fontSize = a.fontSize;
    s.textStyle = enumText(a.textStyle);
    s.arrowStyle = enumText(a.arrowStyle);
    s.arrowColor = codableColor(a.arrowColor);
    s.arrowWidth = a.arrowWidth;
    s.overlayStyle = enumText(a.overlayStyle);
    s.overlayColor = codableColor(a.overlayColor);
    s.overlayStrokeWidth = a.overlayStrokeWidth;
    s.overlaySize = codableSize(a.overlaySize);
    // The map lookup is by drawing-order index, so a name keyed to an index past the end of the
    // annotation list is never used.
    if (const auto file = overlayImageFiles.find(index); file != overlayImageFiles.end()) {
        s.overlayImageFile = file->second;
    }
    s.startTime = a.startTime;
    s.endTime = a.endTime;
    s.drawBoxStyle = enumText(a.drawBoxStyle);
    s.drawBoxColor = codableColor(a.drawBoxColor);
    s.drawBoxWidth = a.drawBoxWidth;
    s.drawBoxSize = codableSize(a.drawBoxSize);
    s.drawAnimationDuration = a.drawAnimationDuration;
    s.privacyMaskStyle = enumText(a.privacyMaskStyle);
    s.privacyMaskColor = codableColor(a.privacyMaskColor);
    s.privacyMaskOpacity = a.privacyMaskOpacity;
    s.privacyMaskCornerRadius = a.privacyMaskCornerRadius;
    // Only a true value is written; a false leaves the field unset, which annotation() reads back
    // as false.
    if (a.anchoredToRecording) s.anchoredToRecording = true;
    s.keys = a.keys;
    s.keyStyle = a.keyStyle;
    s.keySize = a.keySize;
    s.keystrokeMode = enumText(a.keystrokeMode);
    s.cameraDisplayMode = enumText(a.cameraDisplayMode);
    s.cameraShape = enumText(a.cameraShape);
    s.cameraBorderColor = codableColor(a.cameraBorderColor);
    s.cameraBorderWidth = a.cameraBorderWidth;
    s.cameraShadowOpacity = a.cameraShadowOpacity;
    s.cameraScale = a.cameraScale;
    s.cameraOffsetX = a.cameraOffsetX;
    s.cameraOffsetY = a.cameraOffsetY;
    // Camera and spotlight keyframes are stored in list order, with their easing as text that
    // easingFromText reads back on load.
    for (const CameraKeyframe& key : a.cameraKeyframes) {
        s.cameraKeyframes.push_back({key.time, codablePoint(key.position), codableSize(key.size), enumText(key.easing)});
    }
    s.spotlightRadius = a.spotlightRadius;
    s.spotlightDimming = a.spotlightDimming;
    for (const SpotlightKeyframe& key : a.spotlightKeyframes) {
        s.spotlightKeyframes.push_back({key.time, key.radius, key.dimming, enumText(key.easing)});
    }
    return s;
}

// Gives the segment and each of its zoom keyframes a fresh QUuid. As a result, two loads of the
// same document never produce matching ids.
EditSegment EditorProject::editSegment(const Segment& stored) {
    EditSegment segment;
    segment.id = QUuid::createUuid();
    segment.type = stored.type == QLatin1String("trim") ? SegmentType::trim : SegmentType::zoom;
    segment.startTime = stored.startTime;
    segment.endTime = stored.endTime;
    segment.zoomLevel = stored.zoomLevel;
    segment.centerX = stored.centerX;
    segment.centerY = stored.centerY;
    // Only "Follow Cursor" loads as followCursor; any other text, including whatever enumText
    // wrote for another mode, loads as fixed.
    segment.zoomMode = stored.zoomMode == QLatin1String("Follow Cursor") ? ZoomMode::followCursor : ZoomMode::fixed;
    for (const ZoomKeyframeState& key : stored.zoomKeyframes) {
        segment.zoomKeyframes.push_back(
            {QUuid::createUuid(), key.time, key.zoomLevel, key.centerX, key.centerY, easingFromText(key.easing)});
    }
    segment.origin = stored.origin == QStringLiteral("autoGenerated") ? SegmentOrigin::autoGenerated
                                                                      : SegmentOrigin::manual;
    return segment;
}

// Rebuilds one annotation with fresh identities. Missing or unrecognised texts and absent optional
// values fall back to fixed defaults, for example animationDuration 0.28, privacy mask opacity
// 0.88, corner radius 8 and an opaque black mask colour. The same `pictures` object is passed in
// for every annotation of a load.
Annotation EditorProject::annotation(const AnnotationState& s, const std::filesystem::path& packageFolder,
                                     PackagePictures& pictures,
                                     const std::optional<std::filesystem::path>& projectCameraVideo,
                                     const std::optional<std::filesystem::path>& editorCameraVideo) {
    Annotation a;
    a.id = QUuid::createUuid();
    a.type = enumFromText<AnnotationType>(s.type).value_or(AnnotationType::text);
    a.position = point(s.position);
    a.scale = s.scale;
    a.rotation = s.rotation;
    a.placement = enumOr(s.placement, AnnotationPlacement::free);
    a.animationStyle = enumOr(s.animationStyle, AnnotationAnimationStyle::pop);
    a.animationDuration = s.animationDuration.value_or(0.28);
    a.arrowStart = point(s.arrowStart);
    a.arrowEnd = point(s.arrowEnd);
    a.text = s.text;
    a.brandingCaption = s.brandingCaption;
    a.brandingStyle = enumFromText<BrandingWatermarkStyle>(s.brandingStyle).value_or(BrandingWatermarkStyle::badge);
    a.textColor = color(s.textColor);
    a.backgroundColor = color(s.backgroundColor);
    a.fontSize = s.fontSize;
    a.textStyle = enumFromText<TextAnnotationStyle>(s.textStyle).value_or(TextAnnotationStyle::highlight);
    a.arrowStyle = enumFromText<ArrowAnnotationStyle>(s.arrowStyle).value_or(ArrowAnnotationStyle::guide);
    a.arrowColor = color(s.arrowColor);
    a.arrowWidth = s.arrowWidth;
    a.overlayStyle = enumFromText<OverlayShapeStyle>(s.overlayStyle).value_or(OverlayShapeStyle::roundedRect);
    a.overlayColor = color(s.overlayColor);
    a.overlayStrokeWidth = s.overlayStrokeWidth;
    a.overlaySize = size(s.overlaySize);
    // The overlay name is resolved but not passed through fileInside. imagePath keeps any resolved
    // path even when pictures.picture yields no image for it.
    if (s.overlayImageFile) {
        a.imagePath = platform::resolvePackageRelativeName(packageFolder, *s.overlayImageFile);
        if (a.imagePath) a.image = pictures.picture(*a.imagePath);
    }
    a.startTime = s.startTime;
    a.endTime = s.endTime;
    // Only "Rounded" gives roundedRect; any other text gives rectangle.
    a.drawBoxStyle = s.drawBoxStyle == QLatin1String("Rounded") ? DrawBoxStyle::roundedRect : DrawBoxStyle::rectangle;
    a.drawBoxColor = color(s.drawBoxColor);
    a.drawBoxWidth = s.drawBoxWidth;
    a.drawBoxSize = size(s.drawBoxSize);
    a.drawAnimationDuration = s.drawAnimationDuration;
    a.privacyMaskStyle = enumOr(s.privacyMaskStyle, PrivacyMaskStyle::soft);
    a.privacyMaskColor = s.privacyMaskColor ? color(*s.privacyMaskColor) : QColor::fromRgbF(0, 0, 0, 1);
    a.privacyMaskOpacity = s.privacyMaskOpacity.value_or(0.88);
    a.privacyMaskCornerRadius = s.privacyMaskCornerRadius.value_or(8);
    a.anchoredToRecording = s.anchoredToRecording.value_or(false);
    a.keys = s.keys;
    a.keyStyle = int(s.keyStyle);
    a.keySize = s.keySize;
    // Only "Custom" loads as custom; anything else loads as automatic.
    a.keystrokeMode = s.keystrokeMode == QLatin1String("Custom") ? KeystrokeMode::custom : KeystrokeMode::automatic;
    a.cameraDisplayMode = enumFromText<CameraDisplayMode>(s.cameraDisplayMode).value_or(CameraDisplayMode::halfRight);
    a.cameraShape = enumFromText<CameraShapeStyle>(s.cameraShape).value_or(CameraShapeStyle::circle);
    a.cameraBorderColor = color(s.cameraBorderColor);
    a.cameraBorderWidth = s.cameraBorderWidth;
    a.cameraShadowOpacity = s.cameraShadowOpacity;
    a.cameraScale = s.cameraScale;
    // Only camera annotations get a video. They use the project's own camera file when fileInside
    // accepts it, and otherwise whatever path the editor already holds, which may itself be unset.
    if (a.type == AnnotationType::camera) a.cameraVideoURL = projectCameraVideo ? projectCameraVideo : editorCameraVideo;
    a.cameraOffsetX = s.cameraOffsetX;
    a.cameraOffsetY = s.cameraOffsetY;
    for (const CameraKeyframeState& key : s.cameraKeyframes) {
        a.cameraKeyframes.push_back(
            {QUuid::createUuid(), key.time, point(key.position), size(key.size), easingFromText(key.easing)});
    }
    a.spotlightRadius = s.spotlightRadius;
    a.spotlightDimming = s.spotlightDimming;
    for (const SpotlightKeyframeState& key : s.spotlightKeyframes) {
        a.spotlightKeyframes.push_back(
            {QUuid::createUuid(), key.time, key.radius, key.dimming, easingFromText(key.easing)});
    }
    return a;
}

// Overwrites the editor's stored-state fields from this document and replaces segments, clips,
// markers and annotations wholesale with freshly identified copies. Files are resolved against
// packageFolder. editor.cameraVideoURL is read but not written, so it must already be set before
// this call for camera annotations to fall back on it.
void EditorProject::applyEditState(EditorState& editor, const std::filesystem::path& packageFolder) const {
    const EditState& s = editState;
    editor.headTrim = s.headTrim;
    editor.tailTrim = s.tailTrim;

    // An unrecognised or empty background type loads as image.
    editor.backgroundType = enumFromText<BackgroundType>(s.backgroundType).value_or(BackgroundType::image);
    editor.customBackgroundColor = color(s.customBackgroundColor);
    editor.selectedWallpaper = s.selectedWallpaper;
    editor.selectedGradient = gradientPreset(s.selectedGradient);
    editor.backgroundPadding = s.backgroundPadding;

    editor.canvasAspectRatio = enumOr(s.canvasAspectRatio, CaptureAspectRatio::original);
    // Content mode and crop flag are inferred from each other when one is missing. With no stored
    // mode, a stored crop flag of true gives manualCrop, and false or absent gives fit. With no
    // stored flag, the flag is true exactly when the resulting mode is not fit. Example: a
    // document with canvasCropEnabled true and no mode loads as manualCrop with crop enabled.
    const bool storedCropEnabled = s.canvasCropEnabled.value_or(false);
    editor.canvasContentMode = enumOr(s.canvasContentMode, storedCropEnabled ? CanvasContentModeSetting::manualCrop
                                                                             : CanvasContentModeSetting::fit);
    editor.canvasCropEnabled = s.canvasCropEnabled.value_or(editor.canvasContentMode != CanvasContentModeSetting::fit);
    // A missing region becomes {0, 0, 1, 1}, the same region a new EditorState starts with.
    editor.canvasCropRegion = s.canvasCropRegion.value_or(VideoCropRegion{0, 0, 1, 1});

    editor.cursorStyle = cursorStyleFromText(s.cursorStyle);
    editor.mouseSize = s.mouseSize;
    editor.clickEffect = enumFromText<ClickEffect>(s.clickEffect).value_or(ClickEffect::none);
    editor.ringColor = color(s.ringColor);
    editor.cursorSmoothing = s.cursorSmoothing;
    editor.deviceFrameType = enumFromText<DeviceFrameType>(s.deviceFrameType).value_or(DeviceFrameType::none);
    editor.deviceFrameColor = enumOr(s.deviceFrameColor, DeviceFrameColor::deepSpace);

    // Missing values take the same defaults as a new EditorState: camera overlay and original
    // audio on, volume 0.5 and looping on.
    editor.includeCameraOverlay = s.includeCameraOverlay.value_or(true);
    editor.includeOriginalAudioInExport = s.includeOriginalAudioInExport.value_or(true);
    // A preset text that enumFromText does not recognise leaves no preset, not a default one.
    editor.backgroundSoundPreset =
        s.backgroundSoundPreset ? enumFromText<BackgroundSoundPreset>(*s.backgroundSoundPreset) : std::nullopt;
    editor.backgroundSoundVolume = s.backgroundSoundVolume.value_or(0.5);
    editor.backgroundSoundLoop = s.backgroundSoundLoop.value_or(true);

    // The custom sound is used only when fileInside accepts it, and it then replaces any preset.
    // Otherwise both sound fields are reset, so sound values already in the editor do not carry
    // over.
    const auto soundFile = fileInside(packageFolder, customSoundFile);
    if (soundFile) {
        editor.customBackgroundSoundURL = soundFile;
        editor.customBackgroundSoundFile = customSoundFile;
        editor.backgroundSoundPreset.reset();
    } else {
        editor.customBackgroundSoundURL.reset();
        editor.customBackgroundSoundFile.reset();
    }
    // One PackagePictures object serves the background image and every overlay image of this load.
    PackagePictures pictures(packageFolder);
    if (customBackgroundImageFile) {
        const auto imageFile = platform::resolvePackageRelativeName(packageFolder, *customBackgroundImageFile);
        if (imageFile) {
            if (auto image = pictures.picture(*imageFile)) editor.customImage = std::move(image);
        }
    }

    // Each list is cleared before it is refilled, so the editor holds only this document's
    // entries, each with a new QUuid.
    editor.segments.clear();
    for (const Segment& stored : s.segments) editor.segments.push_back(editSegment(stored));
    editor.timelineClips.clear();
    for (const TimelineClipState& c : s.timelineClips) {
        editor.timelineClips.push_back(
            {QUuid::createUuid(), c.startTime, c.endTime, c.speed, c.hasZoom, c.zoomLevel, c.centerX, c.centerY});
    }
    editor.markers.clear();
    for (const MarkerState& m : s.markers) editor.markers.push_back({QUuid::createUuid(), m.time, m.title});

    // The camera file goes through fileInside. A name that leads out of the package therefore
    // gives no project video, and camera annotations fall back to editor.cameraVideoURL.
    const auto projectCameraVideo = fileInside(packageFolder, cameraVideoFile);
    // Annotations are built into a local vector in stored order, which is drawing order, and then
    // moved in with a single assignment.
    std::vector<Annotation> annotations;
    for (const AnnotationState& stored : s.annotations) {
        annotations.push_back(annotation(stored, packageFolder, pictures, projectCameraVideo, editor.cameraVideoURL));
    }
    editor.annotations = std::move(annotations);
}

}  // namespace kestrova
