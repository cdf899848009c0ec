#include "project/editor_project.h"

#include "platform/core/bounded_file.h"
#include "platform/core/log.h"
#include "platform/core/package_name.h"
#include "project/gradient_preset.h"
#include "project/timeline_clip.h"
#include "project/zoom_range.h"

namespace kestrova {

using platform::Json;
using platform::JsonError;
using platform::JsonErrorKind;
using platform::JsonObjectWriter;
using platform::JsonReader;

namespace {

// A stored file name that would reach outside the package is treated as absent.
std::optional<QString> packageFileName(const JsonReader& in, std::string_view key) {
    auto name = in.optional<QString>(key);
    if (name && !platform::isPackageRelativeName(*name)) {
        platform::logLine(QStringLiteral("Warning: Ignoring a file name that is not inside the project package: ") +
                          *name);
        return std::nullopt;
    }
    return name;
}

}  // namespace

EditorProject::CodableColor EditorProject::CodableColor::fromJson(const JsonReader& in) {
    return {in.required<double>("r"), in.required<double>("g"), in.required<double>("b"), in.required<double>("a")};
}

Json EditorProject::CodableColor::toJson() const {
    return JsonObjectWriter().set("r", r).set("g", g).set("b", b).set("a", a).take();
}

EditorProject::CodablePoint EditorProject::CodablePoint::fromJson(const JsonReader& in) {
    return {in.required<double>("x"), in.required<double>("y")};
}

Json EditorProject::CodablePoint::toJson() const { return JsonObjectWriter().set("x", x).set("y", y).take(); }

EditorProject::CodableSize EditorProject::CodableSize::fromJson(const JsonReader& in) {
    return {in.required<double>("width"), in.required<double>("height")};
}

Json EditorProject::CodableSize::toJson() const {
    return JsonObjectWriter().set("width", width).set("height", height).take();
}

EditorProject::CodableGradientPreset EditorProject::CodableGradientPreset::fromJson(const JsonReader& in) {
    return {in.required<QString>("name"), in.required<std::vector<CodableColor>>("colors")};
}

Json EditorProject::CodableGradientPreset::toJson() const {
    return JsonObjectWriter().set("name", name).set("colors", colors).take();
}

EditorProject::ZoomKeyframeState EditorProject::ZoomKeyframeState::fromJson(const JsonReader& in) {
    return {in.required<double>("time"), zoomLevelInRange(in.required<double>("zoomLevel")),
            zoomCenterInRange(in.required<double>("centerX")), zoomCenterInRange(in.required<double>("centerY")),
            in.required<QString>("easing")};
}

Json EditorProject::ZoomKeyframeState::toJson() const {
    return JsonObjectWriter()
        .set("time", time)
        .set("zoomLevel", zoomLevel)
        .set("centerX", centerX)
        .set("centerY", centerY)
        .set("easing", easing)
        .take();
}

EditorProject::Segment EditorProject::Segment::fromJson(const JsonReader& in) {
    Segment s;
    s.type = in.required<QString>("type");
    s.startTime = in.required<double>("startTime");
    s.endTime = in.required<double>("endTime");
    s.zoomLevel = zoomLevelInRange(in.required<double>("zoomLevel"));
    s.centerX = zoomCenterInRange(in.required<double>("centerX"));
    s.centerY = zoomCenterInRange(in.required<double>("centerY"));
    s.zoomMode = in.required<QString>("zoomMode");
    s.zoomKeyframes = in.required<std::vector<ZoomKeyframeState>>("zoomKeyframes");
    s.origin = in.optional<QString>("origin");
    return s;
}

Json EditorProject::Segment::toJson() const {
    return JsonObjectWriter()
        .set("type", type)
        .set("startTime", startTime)
        .set("endTime", endTime)
        .set("zoomLevel", zoomLevel)
        .set("centerX", centerX)
        .set("centerY", centerY)
        .set("zoomMode", zoomMode)
        .set("zoomKeyframes", zoomKeyframes)
        .set("origin", origin)
        .take();
}

EditorProject::TimelineClipState EditorProject::TimelineClipState::fromJson(const JsonReader& in) {
    TimelineClipState c;
    c.startTime = in.required<double>("startTime");
    c.endTime = in.required<double>("endTime");
    c.speed = TimelineClip::speedInRange(in.optional<double>("speed").value_or(1.0));
    c.hasZoom = in.required<bool>("hasZoom");
    c.zoomLevel = zoomLevelInRange(in.required<double>("zoomLevel"));
    c.centerX = zoomCenterInRange(in.required<double>("centerX"));
    c.centerY = zoomCenterInRange(in.required<double>("centerY"));
    return c;
}

Json EditorProject::TimelineClipState::toJson() const {
    return JsonObjectWriter()
        .set("startTime", startTime)
        .set("endTime", endTime)
        .set("speed", speed)
        .set("hasZoom", hasZoom)
        .set("zoomLevel", zoomLevel)
        .set("centerX", centerX)
        .set("centerY", centerY)
        .take();
}

EditorProject::MarkerState EditorProject::MarkerState::fromJson(const JsonReader& in) {
    return {in.required<double>("time"), in.required<QString>("title")};
}

Json EditorProject::MarkerState::toJson() const {
    return JsonObjectWriter().set("time", time).set("title", title).take();
}

EditorProject::CameraKeyframeState EditorProject::CameraKeyframeState::fromJson(const JsonReader& in) {
    return {in.required<double>("time"), in.required<CodablePoint>("position"), in.required<CodableSize>("size"),
            in.required<QString>("easing")};
}

Json EditorProject::CameraKeyframeState::toJson() const {
    return JsonObjectWriter().set("time", time).set("position", position).set("size", size).set("easing", easing).take();
}

EditorProject::SpotlightKeyframeState EditorProject::SpotlightKeyframeState::fromJson(const JsonReader& in) {
    return {in.required<double>("time"), in.required<double>("radius"), in.required<double>("dimming"),
            in.required<QString>("easing")};
}

Json EditorProject::SpotlightKeyframeState::toJson() const {
    return JsonObjectWriter()
        .set("time", time)
        .set("radius", radius)
        .set("dimming", dimming)
        .set("easing", easing)
        .take();
}

EditorProject::AnnotationState EditorProject::AnnotationState::fromJson(const JsonReader& in) {
    AnnotationState a;
    a.type = in.required<QString>("type");
    a.position = in.required<CodablePoint>("position");
    a.scale = in.required<double>("scale");
    a.rotation = in.required<double>("rotation");
    a.placement = in.optional<QString>("placement");
    a.animationStyle = in.optional<QString>("animationStyle");
    a.animationDuration = in.optional<double>("animationDuration");
    a.arrowStart = in.required<CodablePoint>("arrowStart");
    a.arrowEnd = in.required<CodablePoint>("arrowEnd");
    a.text = in.required<QString>("text");
    a.brandingCaption = in.required<QString>("brandingCaption");
    a.brandingStyle = in.required<QString>("brandingStyle");
    a.textColor = in.required<CodableColor>("textColor");
    a.backgroundColor = in.required<CodableColor>("backgroundColor");
    a.fontSize = in.required<double>("fontSize");
    a.textStyle = in.required<QString>("textStyle");
    a.arrowStyle = in.required<QString>("arrowStyle");
    a.arrowColor = in.required<CodableColor>("arrowColor");
    a.arrowWidth = in.required<double>("arrowWidth");
    a.overlayStyle = in.required<QString>("overlayStyle");
    a.overlayColor = in.required<CodableColor>("overlayColor");
    a.overlayStrokeWidth = in.required<double>("overlayStrokeWidth");
    a.overlaySize = in.required<CodableSize>("overlaySize");
    a.overlayImageFile = packageFileName(in, "overlayImageFile");
    a.startTime = in.required<double>("startTime");
    a.endTime = in.required<double>("endTime");
    a.drawBoxStyle = in.required<QString>("drawBoxStyle");
    a.drawBoxColor = in.required<CodableColor>("drawBoxColor");
    a.drawBoxWidth = in.required<double>("drawBoxWidth");
    a.drawBoxSize = in.required<CodableSize>("drawBoxSize");
    a.drawAnimationDuration = in.required<double>("drawAnimationDuration");
    a.privacyMaskStyle = in.optional<QString>("privacyMaskStyle");
    a.privacyMaskColor = in.optional<CodableColor>("privacyMaskColor");
    a.privacyMaskOpacity = in.optional<double>("privacyMaskOpacity");
    a.privacyMaskCornerRadius = in.optional<double>("privacyMaskCornerRadius");
    a.anchoredToRecording = in.optional<bool>("anchoredToRecording");
    a.keys = in.required<std::vector<QString>>("keys");
    a.keyStyle = in.required<int64_t>("keyStyle");
    a.keySize = in.required<double>("keySize");
    a.keystrokeMode = in.required<QString>("keystrokeMode");
    a.cameraDisplayMode = in.required<QString>("cameraDisplayMode");
    a.cameraShape = in.required<QString>("cameraShape");
    a.cameraBorderColor = in.required<CodableColor>("cameraBorderColor");
    a.cameraBorderWidth = in.required<double>("cameraBorderWidth");
    a.cameraShadowOpacity = in.required<double>("cameraShadowOpacity");
    a.cameraScale = cameraScaleInRange(in.required<double>("cameraScale"));
    a.cameraOffsetX = in.required<double>("cameraOffsetX");
    a.cameraOffsetY = in.required<double>("cameraOffsetY");
    a.cameraKeyframes = in.required<std::vector<CameraKeyframeState>>("cameraKeyframes");
    a.spotlightRadius = in.required<double>("spotlightRadius");
    a.spotlightDimming = in.required<double>("spotlightDimming");
    a.spotlightKeyframes = in.required<std::vector<SpotlightKeyframeState>>("spotlightKeyframes");
    return a;
}

Json EditorProject::AnnotationState::toJson() const {
    return JsonObjectWriter()
        .set("type", type)
        .set("position", position)
        .set("scale", scale)
        .set("rotation", rotation)
        .set("placement", placement)
        .set("animationStyle", animationStyle)
        .set("animationDuration", animationDuration)
        .set("arrowStart", arrowStart)
        .set("arrowEnd", arrowEnd)
        .set("text", text)
        .set("brandingCaption", brandingCaption)
        .set("brandingStyle", brandingStyle)
        .set("textColor", textColor)
        .set("backgroundColor", backgroundColor)
        .set("fontSize", fontSize)
        .set("textStyle", textStyle)
        .set("arrowStyle", arrowStyle)
        .set("arrowColor", arrowColor)
        .set("arrowWidth", arrowWidth)
        .set("overlayStyle", overlayStyle)
        .set("overlayColor", overlayColor)
        .set("overlayStrokeWidth", overlayStrokeWidth)
        .set("overlaySize", overlaySize)
        .set("overlayImageFile", overlayImageFile)
        .set("startTime", startTime)
        .set("endTime", endTime)
        .set("drawBoxStyle", drawBoxStyle)
        .set("drawBoxColor", drawBoxColor)
        .set("drawBoxWidth", drawBoxWidth)
        .set("drawBoxSize", drawBoxSize)
        .set("drawAnimationDuration", drawAnimationDuration)
        .set("privacyMaskStyle", privacyMaskStyle)
        .set("privacyMaskColor", privacyMaskColor)
        .set("privacyMaskOpacity", privacyMaskOpacity)
        .set("privacyMaskCornerRadius", privacyMaskCornerRadius)
        .set("anchoredToRecording", anchoredToRecording)
        .set("keys", keys)
        .set("keyStyle", keyStyle)
        .set("keySize", keySize)
        .set("keystrokeMode", keystrokeMode)
        .set("cameraDisplayMode", cameraDisplayMode)
        .set("cameraShape", cameraShape)
        .set("cameraBorderColor", cameraBorderColor)
        .set("cameraBorderWidth", cameraBorderWidth)
        .set("cameraShadowOpacity", cameraShadowOpacity)
        .set("cameraScale", cameraScale)
        .set("cameraOffsetX", cameraOffsetX)
        .set("cameraOffsetY", cameraOffsetY)
        .set("cameraKeyframes", cameraKeyframes)
        .set("spotlightRadius", spotlightRadius)
        .set("spotlightDimming", spotlightDimming)
        .set("spotlightKeyframes", spotlightKeyframes)
        .take();
}

EditorProject::EditState EditorProject::EditState::fromJson(const JsonReader& in) {
    EditState s;
    s.headTrim = in.required<double>("headTrim");
    s.tailTrim = in.required<double>("tailTrim");
    s.backgroundType = in.required<QString>("backgroundType");
    s.customBackgroundColor = in.required<CodableColor>("customBackgroundColor");
    s.selectedWallpaper = in.required<QString>("selectedWallpaper");
    s.selectedGradient = in.required<CodableGradientPreset>("selectedGradient");
    s.backgroundPadding = in.required<double>("backgroundPadding");
    s.canvasAspectRatio = in.optional<QString>("canvasAspectRatio");
    s.canvasContentMode = in.optional<QString>("canvasContentMode");
    s.canvasCropEnabled = in.optional<bool>("canvasCropEnabled");
    s.canvasCropRegion = in.optional<VideoCropRegion>("canvasCropRegion");
    s.canvasCropOffsetX = in.optional<double>("canvasCropOffsetX");
    s.canvasCropOffsetY = in.optional<double>("canvasCropOffsetY");
    s.canvasCropScale = in.optional<double>("canvasCropScale");
    s.cursorStyle = in.required<QString>("cursorStyle");
    s.mouseSize = in.required<double>("mouseSize");
    s.clickEffect = in.required<QString>("clickEffect");
    s.ringColor = in.required<CodableColor>("ringColor");
    s.cursorSmoothing = in.required<double>("cursorSmoothing");
    s.deviceFrameType = in.required<QString>("deviceFrameType");
    s.deviceFrameColor = in.optional<QString>("deviceFrameColor");
    s.includeCameraOverlay = in.optional<bool>("includeCameraOverlay");
    s.includeOriginalAudioInExport = in.optional<bool>("includeOriginalAudioInExport");
    s.backgroundSoundPreset = in.optional<QString>("backgroundSoundPreset");
    s.backgroundSoundVolume = in.optional<double>("backgroundSoundVolume");
    s.backgroundSoundLoop = in.optional<bool>("backgroundSoundLoop");
    s.segments = in.required<std::vector<Segment>>("segments");
    s.timelineClips = in.required<std::vector<TimelineClipState>>("timelineClips");
    s.markers = in.required<std::vector<MarkerState>>("markers");
    s.annotations = in.required<std::vector<AnnotationState>>("annotations");
    return s;
}

Json EditorProject::EditState::toJson() const {
    return JsonObjectWriter()
        .set("headTrim", headTrim)
        .set("tailTrim", tailTrim)
        .set("backgroundType", backgroundType)
        .set("customBackgroundColor", customBackgroundColor)
        .set("selectedWallpaper", selectedWallpaper)
        .set("selectedGradient", selectedGradient)
        .set("backgroundPadding", backgroundPadding)
        .set("canvasAspectRatio", canvasAspectRatio)
        .set("canvasContentMode", canvasContentMode)
        .set("canvasCropEnabled", canvasCropEnabled)
        .set("canvasCropRegion", canvasCropRegion)
        .set("canvasCropOffsetX", canvasCropOffsetX)
        .set("canvasCropOffsetY", canvasCropOffsetY)
        .set("canvasCropScale", canvasCropScale)
        .set("cursorStyle", cursorStyle)
        .set("mouseSize", mouseSize)
        .set("clickEffect", clickEffect)
        .set("ringColor", ringColor)
        .set("cursorSmoothing", cursorSmoothing)
        .set("deviceFrameType", deviceFrameType)
        .set("deviceFrameColor", deviceFrameColor)
        .set("includeCameraOverlay", includeCameraOverlay)
        .set("includeOriginalAudioInExport", includeOriginalAudioInExport)
        .set("backgroundSoundPreset", backgroundSoundPreset)
        .set("backgroundSoundVolume", backgroundSoundVolume)
        .set("backgroundSoundLoop", backgroundSoundLoop)
        .set("segments", segments)
        .set("timelineClips", timelineClips)
        .set("markers", markers)
        .set("annotations", annotations)
        .take();
}

EditorProject EditorProject::fromJson(const JsonReader& in) {
    EditorProject p;
    p.id = in.required<QUuid>("id");
    p.name = in.required<QString>("name");
    p.createdAt = in.required<QDateTime>("createdAt");
    p.updatedAt = in.required<QDateTime>("updatedAt");
    p.mainVideoFile = in.required<QString>("mainVideoFile");
    if (!packageFileName(in, "mainVideoFile")) {
        throw JsonError(JsonErrorKind::invalidValue, platform::json_detail::childPath(in.path(), "mainVideoFile"));
    }
    p.cameraVideoFile = packageFileName(in, "cameraVideoFile");
    p.iosDeviceVideoFile = packageFileName(in, "iosDeviceVideoFile");
    p.customBackgroundImageFile = packageFileName(in, "customBackgroundImageFile");
    p.customSoundFile = packageFileName(in, "customSoundFile");
    p.editState = in.required<EditState>("editState");
    return p;
}

Json EditorProject::toJson() const {
    return JsonObjectWriter()
        .set("id", id)
        .set("name", name)
        .set("createdAt", createdAt)
        .set("updatedAt", updatedAt)
        .set("mainVideoFile", mainVideoFile)
        .set("cameraVideoFile", cameraVideoFile)
        .set("iosDeviceVideoFile", iosDeviceVideoFile)
        .set("customBackgroundImageFile", customBackgroundImageFile)
        .set("customSoundFile", customSoundFile)
        .set("editState", editState)
        .take();
}

EditorProject EditorProject::decode(std::string_view text) { return platform::decodeRecord<EditorProject>(text); }

EditorProject EditorProject::read(const std::filesystem::path& packageFolder) {
    return decode(platform::readRegularFile(packageFolder / "project.json", kDocumentByteLimit));
}

std::string EditorProject::encode() const {
    std::string text = platform::encodeRecord(*this, platform::JsonKeyOrder::sorted);
    // A document that would not open again must never replace a readable one.
    decode(text);
    return text;
}

EditorProject::CodableColor EditorProject::codableColor(const QColor& color) {
    if (!color.isValid()) return CodableColor{0, 0, 0, 1};
    const QColor rgb = color.toRgb();
    return CodableColor{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor EditorProject::color(const CodableColor& stored) {
    return QColor::fromRgbF(float(stored.r), float(stored.g), float(stored.b), float(stored.a));
}

EditorProject::CodableGradientPreset EditorProject::codableGradientPreset(const GradientPreset& preset) {
    CodableGradientPreset stored{preset.name, {}};
    for (const QColor& c : preset.colors) stored.colors.push_back(codableColor(c));
    return stored;
}

GradientPreset EditorProject::gradientPreset(const CodableGradientPreset& stored) {
    GradientPreset preset{QUuid::createUuid(), {}, stored.name};
    for (const CodableColor& c : stored.colors) preset.colors.push_back(color(c));
    return preset;
}

}  // namespace kestrova
