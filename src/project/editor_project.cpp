/*
 * Lists the JSON keys of a project document type by type, and reads, writes and converts it. Each
 * jsonFields template marks every key as required, optional or defaulted, sometimes with a check
 * applied to the value read, and KESTROVA_JSON_FIELDS registers that list for the type. Stored
 * file names pass through insidePackage or requiredInsidePackage while they are read. read decodes
 * "project.json" from a size-limited file stream, and encode returns text only after it has
 * decoded again. The colour and gradient helpers convert between Qt values and stored components.
 */
#include "project/editor_project.h"

#include "platform/core/bounded_file.h"
#include "platform/core/json_record.h"
#include "platform/core/log.h"
#include "platform/core/package_name.h"
#include "project/gradient_preset.h"
#include "project/timeline_clip.h"
#include "project/zoom_range.h"

#include <istream>

namespace kestrova {

using platform::JsonError;
using platform::JsonErrorKind;

namespace {

// Reading rules of the stored file names: one that would reach outside the
// package is treated as absent; a main video outside it refuses the document.
std::optional<QString> insidePackage(std::optional<QString> name) {
    // An absent name passes through untouched. A rejected name is logged and dropped, so the rest
    // of the document still loads.
    if (name && !platform::isPackageRelativeName(*name)) {
        platform::logLine(QStringLiteral("Warning: Ignoring a file name that is not inside the project package: ") +
                          *name);
        return std::nullopt;
    }
    return name;
}

// This goes through insidePackage, so a rejected main video is logged as well before the throw.
QString requiredInsidePackage(QString name) {
    // The error is thrown with an empty path.
    if (!insidePackage(name)) throw JsonError(JsonErrorKind::invalidValue, {});
    return name;
}

}  // namespace

// The document's fields.

template <typename Fields>
void EditorProject::CodableColor::jsonFields(Fields& fields) {
    // All four keys are required, so a colour missing "a" fails the whole document instead of
    // reading as opaque.
    fields.required("r", &CodableColor::r);
    fields.required("g", &CodableColor::g);
    fields.required("b", &CodableColor::b);
    fields.required("a", &CodableColor::a);
}
KESTROVA_JSON_FIELDS(EditorProject::CodableColor)

template <typename Fields>
void EditorProject::CodablePoint::jsonFields(Fields& fields) {
    fields.required("x", &CodablePoint::x);
    fields.required("y", &CodablePoint::y);
}
KESTROVA_JSON_FIELDS(EditorProject::CodablePoint)

template <typename Fields>
void EditorProject::CodableSize::jsonFields(Fields& fields) {
    fields.required("width", &CodableSize::width);
    fields.required("height", &CodableSize::height);
}
KESTROVA_JSON_FIELDS(EditorProject::CodableSize)

template <typename Fields>
void EditorProject::CodableGradientPreset::jsonFields(Fields& fields) {
    // Only the name and colours are stored; the gradient's identity is not, and gradientPreset
    // creates a new one on load.
    fields.required("name", &CodableGradientPreset::name);
    fields.required("colors", &CodableGradientPreset::colors);
}
KESTROVA_JSON_FIELDS(EditorProject::CodableGradientPreset)

template <typename Fields>
void EditorProject::ZoomKeyframeState::jsonFields(Fields& fields) {
    fields.required("time", &ZoomKeyframeState::time);
    // Keyframe level and centre go through the same checks as a segment's level and centre.
    fields.required("zoomLevel", &ZoomKeyframeState::zoomLevel, zoomLevelInRange);
    fields.required("centerX", &ZoomKeyframeState::centerX, zoomCenterInRange);
    fields.required("centerY", &ZoomKeyframeState::centerY, zoomCenterInRange);
    fields.required("easing", &ZoomKeyframeState::easing);
}
KESTROVA_JSON_FIELDS(EditorProject::ZoomKeyframeState)

template <typename Fields>
void EditorProject::Segment::jsonFields(Fields& fields) {
    fields.required("type", &Segment::type);
    fields.required("startTime", &Segment::startTime);
    fields.required("endTime", &Segment::endTime);
    fields.required("zoomLevel", &Segment::zoomLevel, zoomLevelInRange);
    fields.required("centerX", &Segment::centerX, zoomCenterInRange);
    fields.required("centerY", &Segment::centerY, zoomCenterInRange);
    fields.required("zoomMode", &Segment::zoomMode);
    // Required even when empty: a segment with no keyframes must store [] and cannot omit the key.
    fields.required("zoomKeyframes", &Segment::zoomKeyframes);
    // Optional, so a segment without "origin" still decodes, with the optional left empty.
    fields.optional("origin", &Segment::origin);
}
KESTROVA_JSON_FIELDS(EditorProject::Segment)

template <typename Fields>
void EditorProject::TimelineClipState::jsonFields(Fields& fields) {
    fields.required("startTime", &TimelineClipState::startTime);
    fields.required("endTime", &TimelineClipState::endTime);
    // When the key is present, its value still passes TimelineClip::speedInRange. Absent or null
    // gives 1.0.
    fields.defaulted("speed", &TimelineClipState::speed, 1.0, TimelineClip::speedInRange);
    // The level and centre below are required and checked even when hasZoom is false.
    fields.required("hasZoom", &TimelineClipState::hasZoom);
    fields.required("zoomLevel", &TimelineClipState::zoomLevel, zoomLevelInRange);
    fields.required("centerX", &TimelineClipState::centerX, zoomCenterInRange);
    fields.required("centerY", &TimelineClipState::centerY, zoomCenterInRange);
}
KESTROVA_JSON_FIELDS(EditorProject::TimelineClipState)

template <typename Fields>
void EditorProject::MarkerState::jsonFields(Fields& fields) {
    fields.required("time", &MarkerState::time);
    fields.required("title", &MarkerState::title);
}
KESTROVA_JSON_FIELDS(EditorProject::MarkerState)

template <typename Fields>
void EditorProject::CameraKeyframeState::jsonFields(Fields& fields) {
    fields.required("time", &CameraKeyframeState::time);
    // Nested objects: position needs both x and y, and size needs both width and height.
    fields.required("position", &CameraKeyframeState::position);
    fields.required("size", &CameraKeyframeState::size);
    fields.required("easing", &CameraKeyframeState::easing);
}
KESTROVA_JSON_FIELDS(EditorProject::CameraKeyframeState)

template <typename Fields>
void EditorProject::SpotlightKeyframeState::jsonFields(Fields& fields) {
    fields.required("time", &SpotlightKeyframeState::time);
    fields.required("radius", &SpotlightKeyframeState::radius);
    fields.required("dimming", &SpotlightKeyframeState::dimming);
    fields.required("easing", &SpotlightKeyframeState::easing);
}
KESTROVA_JSON_FIELDS(EditorProject::SpotlightKeyframeState)

template <typename Fields>
void EditorProject::AnnotationState::jsonFields(Fields& fields) {
    fields.required("type", &AnnotationState::type);
    fields.required("position", &AnnotationState::position);
    fields.required("scale", &AnnotationState::scale);
    fields.required("rotation", &AnnotationState::rotation);
    // Only placement, animation, privacy-mask and anchoring keys may be missing; any other absent
    // key, such as "spotlightRadius", fails the whole document.
    fields.optional("placement", &AnnotationState::placement);
    fields.optional("animationStyle", &AnnotationState::animationStyle);
    fields.optional("animationDuration", &AnnotationState::animationDuration);
    fields.required("arrowStart", &AnnotationState::arrowStart);
    fields.required("arrowEnd", &AnnotationState::arrowEnd);
    fields.required("text", &AnnotationState::text);
    fields.required("brandingCaption", &AnnotationState::brandingCaption);
    fields.required("brandingStyle", &AnnotationState::brandingStyle);
    fields.required("textColor", &AnnotationState::textColor);
    fields.required("backgroundColor", &AnnotationState::backgroundColor);
    fields.required("fontSize", &AnnotationState::fontSize);
    fields.required("textStyle", &AnnotationState::textStyle);
    fields.required("arrowStyle", &AnnotationState::arrowStyle);
    fields.required("arrowColor", &AnnotationState::arrowColor);
    fields.required("arrowWidth", &AnnotationState::arrowWidth);
    fields.required("overlayStyle", &AnnotationState::overlayStyle);
    fields.required("overlayColor", &AnnotationState::overlayColor);
    fields.required("overlayStrokeWidth", &AnnotationState::overlayStrokeWidth);
    fields.required("overlaySize", &AnnotationState::overlaySize);
    // A picture name outside the package reads as absent instead of failing, so the annotation
    // loads without its picture.
    fields.optional("overlayImageFile", &AnnotationState::overlayImageFile, insidePackage);
    fields.required("startTime", &AnnotationState::startTime);
    fields.required("endTime", &AnnotationState::endTime);
    fields.required("drawBoxStyle", &AnnotationState::drawBoxStyle);
    fields.required("drawBoxColor", &AnnotationState::drawBoxColor);
    fields.required("drawBoxWidth", &AnnotationState::drawBoxWidth);
    fields.required("drawBoxSize", &AnnotationState::drawBoxSize);
    fields.required("drawAnimationDuration", &AnnotationState::drawAnimationDuration);
    fields.optional("privacyMaskStyle", &AnnotationState::privacyMaskStyle);
    fields.optional("privacyMaskColor", &AnnotationState::privacyMaskColor);
    fields.optional("privacyMaskOpacity", &AnnotationState::privacyMaskOpacity);
    fields.optional("privacyMaskCornerRadius", &AnnotationState::privacyMaskCornerRadius);
    fields.optional("anchoredToRecording", &AnnotationState::anchoredToRecording);
    // keyStyle is stored as an integer, while the other styles here are stored as texts.
    fields.required("keys", &AnnotationState::keys);
    fields.required("keyStyle", &AnnotationState::keyStyle);
    fields.required("keySize", &AnnotationState::keySize);
    fields.required("keystrokeMode", &AnnotationState::keystrokeMode);
    fields.required("cameraDisplayMode", &AnnotationState::cameraDisplayMode);
    fields.required("cameraShape", &AnnotationState::cameraShape);
    fields.required("cameraBorderColor", &AnnotationState::cameraBorderColor);
    fields.required("cameraBorderWidth", &AnnotationState::cameraBorderWidth);
    fields.required("cameraShadowOpacity", &AnnotationState::cameraShadowOpacity);
    // cameraScale is the only camera value here with a check of its own (cameraScaleInRange).
    fields.required("cameraScale", &AnnotationState::cameraScale, cameraScaleInRange);
    fields.required("cameraOffsetX", &AnnotationState::cameraOffsetX);
    fields.required("cameraOffsetY", &AnnotationState::cameraOffsetY);
    fields.required("cameraKeyframes", &AnnotationState::cameraKeyframes);
    fields.required("spotlightRadius", &AnnotationState::spotlightRadius);
    fields.required("spotlightDimming", &AnnotationState::spotlightDimming);
    fields.required("spotlightKeyframes", &AnnotationState::spotlightKeyframes);
}
KESTROVA_JSON_FIELDS(EditorProject::AnnotationState)

template <typename Fields>
void EditorProject::EditState::jsonFields(Fields& fields) {
    fields.required("headTrim", &EditState::headTrim);
    fields.required("tailTrim", &EditState::tailTrim);
    fields.required("backgroundType", &EditState::backgroundType);
    fields.required("customBackgroundColor", &EditState::customBackgroundColor);
    fields.required("selectedWallpaper", &EditState::selectedWallpaper);
    fields.required("selectedGradient", &EditState::selectedGradient);
    fields.required("backgroundPadding", &EditState::backgroundPadding);
    // The canvas keys are optional, so a document that lacks them still decodes with these
    // optionals left empty.
    fields.optional("canvasAspectRatio", &EditState::canvasAspectRatio);
    fields.optional("canvasContentMode", &EditState::canvasContentMode);
    fields.optional("canvasCropEnabled", &EditState::canvasCropEnabled);
    fields.optional("canvasCropRegion", &EditState::canvasCropRegion);
    fields.optional("canvasCropOffsetX", &EditState::canvasCropOffsetX);
    fields.optional("canvasCropOffsetY", &EditState::canvasCropOffsetY);
    fields.optional("canvasCropScale", &EditState::canvasCropScale);
    // The cursor and click keys are required again, unlike the canvas keys above.
    fields.required("cursorStyle", &EditState::cursorStyle);
    fields.required("mouseSize", &EditState::mouseSize);
    fields.required("clickEffect", &EditState::clickEffect);
    fields.required("ringColor", &EditState::ringColor);
    fields.required("cursorSmoothing", &EditState::cursorSmoothing);
    fields.required("deviceFrameType", &EditState::deviceFrameType);
    fields.optional("deviceFrameColor", &EditState::deviceFrameColor);
    fields.optional("includeCameraOverlay", &EditState::includeCameraOverlay);
    fields.optional("includeOriginalAudioInExport", &EditState::includeOriginalAudioInExport);
    fields.optional("backgroundSoundPreset", &EditState::backgroundSoundPreset);
    fields.optional("backgroundSoundVolume", &EditState::backgroundSoundVolume);
    fields.optional("backgroundSoundLoop", &EditState::backgroundSoundLoop);
    // The four lists are required, so a project without markers stores [] and cannot omit the key.
    fields.required("segments", &EditState::segments);
    fields.required("timelineClips", &EditState::timelineClips);
    fields.required("markers", &EditState::markers);
    fields.required("annotations", &EditState::annotations);
}
KESTROVA_JSON_FIELDS(EditorProject::EditState)

template <typename Fields>
void EditorProject::jsonFields(Fields& fields) {
    fields.required("id", &EditorProject::id);
    fields.required("name", &EditorProject::name);
    fields.required("createdAt", &EditorProject::createdAt);
    fields.required("updatedAt", &EditorProject::updatedAt);
    // The main video is the one file name that refuses the document when it points outside the
    // package; the four names below only become absent.
    fields.required("mainVideoFile", &EditorProject::mainVideoFile, requiredInsidePackage);
    fields.optional("cameraVideoFile", &EditorProject::cameraVideoFile, insidePackage);
    fields.optional("iosDeviceVideoFile", &EditorProject::iosDeviceVideoFile, insidePackage);
    fields.optional("customBackgroundImageFile", &EditorProject::customBackgroundImageFile, insidePackage);
    fields.optional("customSoundFile", &EditorProject::customSoundFile, insidePackage);
    fields.required("editState", &EditorProject::editState);
}
KESTROVA_JSON_FIELDS(EditorProject)

EditorProject EditorProject::decode(std::string_view text) { return platform::readJson<EditorProject>(text); }

EditorProject EditorProject::read(const std::filesystem::path& packageFolder) {
    // The package folder is passed with the file path so the opened file is checked against it;
    // kDocumentByteLimit is 64 << 20 = 67,108,864 bytes.
    platform::RegularFile file({packageFolder / "project.json", packageFolder}, kDocumentByteLimit);
    // readJson reads the opened file through this buffer as a std::istream, instead of taking a
    // whole string.
    platform::RegularFileBuffer buffer(file);
    std::istream text(&buffer);
    return platform::readJson<EditorProject>(text);
}

std::string EditorProject::encode() const {
    // Sorted keys make the output order independent of the order in which fields are declared.
    std::string text = platform::writeJson(*this, platform::JsonKeyOrder::sorted);
    // A document that would not open again must never replace a readable one.
    decode(text);
    // The decoded result is discarded, because only a throw matters: for a document that would not
    // read back, the caller gets the exception and no text.
    return text;
}

EditorProject::CodableColor EditorProject::codableColor(const QColor& color) {
    if (!color.isValid()) return CodableColor{0, 0, 0, 1};
    // Converted to RGB first, so a colour held in another spec is stored as its red, green and
    // blue parts.
    const QColor rgb = color.toRgb();
    // The F accessors give components from 0 to 1; an opaque red of 255 is stored as r = 1.0, a =
    // 1.0.
    return CodableColor{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor EditorProject::color(const CodableColor& stored) {
    // QColor::fromRgbF takes floats, so each stored double is narrowed to float here.
    return QColor::fromRgbF(float(stored.r), float(stored.g), float(stored.b), float(stored.a));
}

EditorProject::CodableGradientPreset EditorProject::codableGradientPreset(const GradientPreset& preset) {
    // The colours are converted one by one in their stored order, so the gradient's stop order is
    // kept.
    CodableGradientPreset stored{preset.name, {}};
    for (const QColor& c : preset.colors) stored.colors.push_back(codableColor(c));
    return stored;
}

GradientPreset EditorProject::gradientPreset(const CodableGradientPreset& stored) {
    // The identity comes from QUuid::createUuid, so loading the same stored gradient twice gives
    // two presets with different ids but equal names and colours.
    GradientPreset preset{QUuid::createUuid(), {}, stored.name};
    for (const CodableColor& c : stored.colors) preset.colors.push_back(color(c));
    return preset;
}

}  // namespace kestrova
