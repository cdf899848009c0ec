/*
 * Reads and writes dual-recording layout settings as a JSON object, and maps the four
 * picture-in-picture corners to fixed centres. fromJson reads every key through
 * JsonReader::required, so a missing or mistyped key throws instead of falling back to the
 * struct's defaults. toJson writes the same keys that fromJson reads, with the custom position as
 * a two-number array and each colour as an r/g/b/a object, so a written record reads back equal.
 */
#include "project/dual_video_settings.h"

namespace kestrova {

using platform::Json;
using platform::JsonError;
using platform::JsonErrorKind;
using platform::JsonObjectWriter;
using platform::JsonReader;

DualVideoSettings::CodableColor DualVideoSettings::CodableColor::fromJson(const JsonReader& in) {
    // All four components are required, so a stored colour without alpha fails the record instead
    // of reading as opaque.
    return {in.required<double>("r"), in.required<double>("g"), in.required<double>("b"), in.required<double>("a")};
}

Json DualVideoSettings::CodableColor::toJson() const {
    return JsonObjectWriter().set("r", r).set("g", g).set("b", b).set("a", a).take();
}

std::optional<QPointF> DualVideoSettings::cornerPosition(DualVideoPipPosition position) {
    switch (position) {
    case DualVideoPipPosition::topLeft: return QPointF(0.05, 0.05);
    case DualVideoPipPosition::topRight: return QPointF(0.95, 0.05);
    case DualVideoPipPosition::bottomLeft: return QPointF(0.05, 0.95);
    case DualVideoPipPosition::bottomRight: return QPointF(0.95, 0.95);
    // A custom position has no fixed centre; the only position the struct holds for it is
    // pipCustomPosition.
    case DualVideoPipPosition::custom: return std::nullopt;
    }
    // Reached only for a value outside the enum's cases.
    return std::nullopt;
}

DualVideoSettings DualVideoSettings::fromJson(const JsonReader& in) {
    DualVideoSettings settings;
    settings.layout = in.required<DualVideoLayout>("layout");
    settings.pipPosition = in.required<DualVideoPipPosition>("pipPosition");
    // Stored as an array instead of an x/y object, so its length is checked by hand: [0.2] or
    // [0.2, 0.3, 0.4] is refused.
    const auto position = in.required<std::vector<double>>("pipCustomPosition");
    if (position.size() != 2) {
        // The error path joins the reader's path and this key, so the failure names the array and
        // not the enclosing record.
        throw JsonError(JsonErrorKind::invalidValue, platform::jsonChildPath(in.path(), "pipCustomPosition"));
    }
    settings.pipCustomPosition = QPointF(position[0], position[1]);
    settings.pipScale = in.required<double>("pipScale");
    settings.pipBorderWidth = in.required<double>("pipBorderWidth");
    settings.pipBorderColor = in.required<CodableColor>("pipBorderColor");
    settings.pipCornerRadius = in.required<double>("pipCornerRadius");
    settings.pipShadowEnabled = in.required<bool>("pipShadowEnabled");
    settings.sideBySideRatio = in.required<double>("sideBySideRatio");
    settings.iosDeviceFrameType = in.required<DeviceFrameType>("iosDeviceFrameType");
    // An unknown finish reads as Deep Space; the frame type stays strict.
    settings.iosDeviceFrameColor = deviceFrameColorFromStoredText(in.required<QString>("iosDeviceFrameColor"));
    return settings;
}

// Key names match fromJson one for one; a custom position of (0.8, 0.2) is written as [0.8, 0.2].
Json DualVideoSettings::toJson() const {
    return JsonObjectWriter()
        .set("layout", layout)
        .set("pipPosition", pipPosition)
        .set("pipCustomPosition", std::vector<double>{pipCustomPosition.x(), pipCustomPosition.y()})
        .set("pipScale", pipScale)
        .set("pipBorderWidth", pipBorderWidth)
        .set("pipBorderColor", pipBorderColor)
        .set("pipCornerRadius", pipCornerRadius)
        .set("pipShadowEnabled", pipShadowEnabled)
        .set("sideBySideRatio", sideBySideRatio)
        .set("iosDeviceFrameType", iosDeviceFrameType)
        .set("iosDeviceFrameColor", iosDeviceFrameColor)
        .take();
}

}  // namespace kestrova
