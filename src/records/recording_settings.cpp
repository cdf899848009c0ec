/*
 * Converts the recording settings and the camera overlay settings to and from JSON, parses
 * capture-quality texts and suggests a bit rate. load reads the blob stored under kDefaultsKey and
 * decodes it through fromJson. It falls back to defaultSettings when nothing is stored or decoding
 * throws a JsonError, then maps fixed qualities to "Native". save encodes toJson compactly and
 * writes it under the same key.
 */
#include "records/recording_settings.h"

#include "platform/core/paths.h"
#include "platform/core/user_defaults.h"

#include <algorithm>

namespace kestrova {

namespace {
// load and save both use this key, so a value stored under any other key is never read back.
const QString kDefaultsKey = QStringLiteral("RecordingSettings");
}

platform::Json CameraOverlaySettings::toJson() const {
    return platform::JsonObjectWriter()
        .set("enabled", enabled)
        .set("position", position)
        .set("size", size)
        .set("borderWidth", borderWidth)
        .set("borderColor", borderColor)
        .take();
}

// The braced values follow the member order of CameraOverlaySettings, so a reordering of those
// members must be repeated here.
CameraOverlaySettings CameraOverlaySettings::fromJson(const platform::JsonReader& in) {
    return {in.required<bool>("enabled"), in.required<QString>("position"), in.required<double>("size"),
            in.required<double>("borderWidth"), in.required<QString>("borderColor")};
}

// The comparisons are exact and case-sensitive, so "native" or "1080P" gives no value.
std::optional<RecordingVideoQuality> parseRecordingVideoQuality(const QString& text) {
    if (text == u"Native") return RecordingVideoQuality::native;
    if (text == u"720p") return RecordingVideoQuality::p720;
    if (text == u"1080p") return RecordingVideoQuality::p1080;
    if (text == u"4K") return RecordingVideoQuality::uhd4K;
    return std::nullopt;
}

// For 1920x1080 at 60 fps the candidate is 42,301,440, below the 80,000,000 floor, which is
// returned. 3840x2160 at 60 gives 169,205,760, and at 120 it is capped to 240,000,000. A frame
// rate of 0 or less counts as 1.
int64_t recommendedBitrate(double width, double height, int64_t frameRate) {
    const double pixels = width * height;
    const double rate = double(std::max<int64_t>(frameRate, 1));
    const double candidate = pixels * rate * 0.34;
    const double floor = pixels >= 1920.0 * 1080.0 ? 80'000'000.0 : 45'000'000.0;
    if (candidate <= floor) return int64_t(floor);
    return int64_t(std::min(candidate, 240'000'000.0));
}

RecordingSettings RecordingSettings::defaultSettings() {
    RecordingSettings settings;
    QString movies = QString::fromStdString(platform::paths::moviesDirectory().string());
    while (movies.size() > 1 && movies.endsWith(u'/')) movies.chop(1);
    settings.outputDirectory = movies;
    return settings;
}

platform::Json RecordingSettings::toJson() const {
    return platform::JsonObjectWriter()
        .set("videoQuality", videoQuality)
        .set("frameRate", frameRate)
        .set("recordSystemAudio", recordSystemAudio)
        .set("recordMicrophone", recordMicrophone)
        .set("captureAspectRatio", captureAspectRatio)
        .set("cameraOverlay", cameraOverlay)
        .set("outputDirectory", outputDirectory)
        .set("filenamePrefix", filenamePrefix)
        .set("dualRecordingEnabled", dualRecordingEnabled)
        .set("dualRecordingMacDisplayID", dualRecordingMacDisplayID)
        .take();
}

// Only dualRecordingMacDisplayID may be absent, in which case it stays unset; any other missing
// key fails the whole decode.
RecordingSettings RecordingSettings::fromJson(const platform::JsonReader& in) {
    RecordingSettings settings;
    settings.videoQuality = in.required<QString>("videoQuality");
    settings.frameRate = in.required<int64_t>("frameRate");
    settings.recordSystemAudio = in.required<bool>("recordSystemAudio");
    settings.recordMicrophone = in.required<bool>("recordMicrophone");
    settings.captureAspectRatio = in.required<CaptureAspectRatio>("captureAspectRatio");
    settings.cameraOverlay = in.required<CameraOverlaySettings>("cameraOverlay");
    settings.outputDirectory = in.required<QString>("outputDirectory");
    settings.filenamePrefix = in.required<QString>("filenamePrefix");
    settings.dualRecordingEnabled = in.required<bool>("dualRecordingEnabled");
    if (const auto displayID = in.optional<int64_t>("dualRecordingMacDisplayID")) {
        // The range is checked in int64_t before narrowing, so -1 or 4294967296 throw instead of
        // wrapping; load then falls back to the defaults.
        if (*displayID < 0 || *displayID > int64_t(UINT32_MAX)) {
            throw platform::JsonError(platform::JsonErrorKind::invalidValue,
                                      QStringLiteral("dualRecordingMacDisplayID"));
        }
        settings.dualRecordingMacDisplayID = uint32_t(*displayID);
    }
    return settings;
}

RecordingSettings RecordingSettings::load() {
    const auto stored = platform::UserDefaults::shared().dataValue(kDefaultsKey);
    // With no stored data, as on the first run, the defaults are returned.
    if (!stored) return defaultSettings();
    RecordingSettings settings;
    try {
        // Any JsonError, including the display-ID range error, discards the whole document rather
        // than keeping the readable fields.
        settings = platform::decodeRecord<RecordingSettings>(std::string_view(stored->constData(), size_t(stored->size())));
    } catch (const platform::JsonError&) {
        return defaultSettings();
    }
    // Fixed capture qualities were retired: such a value now records at the
    // source's own resolution. Unknown texts stay as they are.
    const auto quality = parseRecordingVideoQuality(settings.videoQuality);
    // Only recognised non-native texts are rewritten; the result is not saved back here.
    if (quality && *quality != RecordingVideoQuality::native) settings.videoQuality = QStringLiteral("Native");
    return settings;
}

void RecordingSettings::save() const {
    std::string encoded;
    try {
        encoded = platform::writeCompactJson(toJson());
    } catch (const platform::JsonError&) {
        // When encoding fails, setData is never reached, so the previously stored settings stay in
        // place.
        return;
    }
    platform::UserDefaults::shared().setData(kDefaultsKey, QByteArray::fromStdString(encoded));
}

}  // namespace kestrova
