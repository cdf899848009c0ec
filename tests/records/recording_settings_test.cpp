/*
 * Tests how RecordingSettings is read from and written to the "RecordingSettings" entry of the
 * shared user defaults as one JSON document, and the free helpers for video quality, bitrate and
 * capture aspect ratio. Each settings test opens a ScopedXdgHome, whose root() also gives the
 * expected default Videos folder. The anonymous-namespace helpers plant raw documents the way the
 * settings tab stores them, bypassing save. Loading is all or nothing: any missing or mistyped key
 * yields the defaults as a whole. Saving writes a compact document that load reads back, apart
 * from the quality migration.
 */
#include "records/recording_settings.h"

#include "platform/core/user_defaults.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

using namespace kestrova;
using platform::Json;
using platform::UserDefaults;

namespace {

// A stored document with every key, as the settings tab saves it.
Json storedDocument() {
    // Every field except videoQuality differs from the defaults checked in
    // DefaultsUseTheVideosFolder, so a loaded value can be told from a fallback; the later tests
    // erase or replace single keys of this document.
    return Json::parse(R"({"videoQuality":"Native","frameRate":30,"recordSystemAudio":false,
        "recordMicrophone":true,"captureAspectRatio":"9:16",
        "cameraOverlay":{"enabled":true,"position":"Top Left","size":240,"borderWidth":0,"borderColor":"#FF0000"},
        "outputDirectory":"/data/recordings","filenamePrefix":"Demo","dualRecordingEnabled":true,
        "dualRecordingMacDisplayID":69733378})");
}

// Writes the bytes under the same key load reads, so partial or mistyped documents can be planted
// that save would never produce.
void store(const Json& document) {
    UserDefaults::shared().setData("RecordingSettings", QByteArray::fromStdString(document.dump()));
}

}  // namespace

// With nothing stored, load returns the defaults, and the output directory is derived from the
// scoped home rather than being a fixed path.
TEST(RecordingSettings, DefaultsUseTheVideosFolder) {
    kestrova::testing::ScopedXdgHome home;
    const auto settings = RecordingSettings::load();
    EXPECT_EQ(settings.videoQuality, "Native");
    EXPECT_EQ(settings.frameRate, 60);
    EXPECT_TRUE(settings.recordSystemAudio);
    EXPECT_FALSE(settings.recordMicrophone);
    EXPECT_EQ(settings.captureAspectRatio, CaptureAspectRatio::original);
    EXPECT_EQ(settings.cameraOverlay, (CameraOverlaySettings{false, "Bottom Right", 200, 3, "#FFFFFF"}));
    EXPECT_EQ(settings.outputDirectory, QString::fromStdString((home.root() / "Videos").string()));
    EXPECT_EQ(settings.filenamePrefix, "Kestrova");
    EXPECT_FALSE(settings.dualRecordingEnabled);
    EXPECT_FALSE(settings.dualRecordingMacDisplayID);
}

TEST(RecordingSettings, LoadsEveryStoredField) {
    kestrova::testing::ScopedXdgHome home;
    store(storedDocument());
    const auto settings = RecordingSettings::load();
    EXPECT_EQ(settings.frameRate, 30);
    EXPECT_FALSE(settings.recordSystemAudio);
    EXPECT_TRUE(settings.recordMicrophone);
    EXPECT_EQ(settings.captureAspectRatio, CaptureAspectRatio::ratio9x16);
    EXPECT_EQ(settings.cameraOverlay, (CameraOverlaySettings{true, "Top Left", 240, 0, "#FF0000"}));
    EXPECT_EQ(settings.outputDirectory, "/data/recordings");
    EXPECT_EQ(settings.filenamePrefix, "Demo");
    EXPECT_TRUE(settings.dualRecordingEnabled);
    EXPECT_EQ(settings.dualRecordingMacDisplayID, 69733378u);
}

// Each case breaks exactly one thing in an otherwise valid document, so getting anything but the
// full defaults would mean load kept the valid fields or filled in the missing one.
TEST(RecordingSettings, AnIncompleteOrInvalidDocumentFallsBackToTheDefaultsAsAWhole) {
    kestrova::testing::ScopedXdgHome home;
    const auto defaults = RecordingSettings::defaultSettings();
    std::vector<std::pair<std::string, Json>> cases;
    // dualRecordingMacDisplayID is left out of this list on purpose: save omits it while unset, so
    // a document without it must still load.
    for (const char* key : {"videoQuality", "frameRate", "recordSystemAudio", "recordMicrophone", "captureAspectRatio",
                            "cameraOverlay", "outputDirectory", "filenamePrefix", "dualRecordingEnabled"}) {
        Json document = storedDocument();
        document.erase(key);
        cases.emplace_back(std::string("without ") + key, document);
    }
    auto withValue = [](const char* key, Json value) {
        Json document = storedDocument();
        document[key] = std::move(value);
        return document;
    };
    // Aspect ratio texts must match a known text exactly: "3:2" is no case, and "original" differs
    // from "Original" only in case.
    cases.emplace_back("ratio 3:2", withValue("captureAspectRatio", "3:2"));
    cases.emplace_back("ratio lower case", withValue("captureAspectRatio", "original"));
    // Types are strict: a number written as text or a Boolean written as 1 is rejected rather than
    // converted.
    cases.emplace_back("frame rate as text", withValue("frameRate", "60"));
    cases.emplace_back("Boolean as number", withValue("recordMicrophone", 1));
    // The display id must fit in an unsigned 32-bit value: -1 and 4294967296 (2^32) are rejected,
    // while 4294967295 round-trips in SaveWritesTheCompactDocumentAndLoadsItBack.
    cases.emplace_back("negative display id", withValue("dualRecordingMacDisplayID", -1));
    cases.emplace_back("display id beyond 32 bits", withValue("dualRecordingMacDisplayID", 4294967296LL));
    Json overlay = storedDocument();
    overlay["cameraOverlay"].erase("borderColor");
    cases.emplace_back("overlay without borderColor", overlay);
    // A top-level array instead of an object also falls back.
    cases.emplace_back("an array", Json::array());

    for (const auto& [name, document] : cases) {
        store(document);
        EXPECT_EQ(RecordingSettings::load(), defaults) << name;
    }
    // Bytes that are not JSON at all give the defaults too, and load leaves the stored bytes as
    // they were instead of overwriting them.
    UserDefaults::shared().setData("RecordingSettings", "{not json");
    EXPECT_EQ(RecordingSettings::load(), defaults);
    EXPECT_EQ(UserDefaults::shared().dataValue("RecordingSettings"), QByteArray("{not json"));  // left untouched
}

// Only the texts parseRecordingVideoQuality knows as fixed sizes (720p, 1080p, 4K) are rewritten
// to "Native"; any other text, even the lower-case "native", loads verbatim instead of causing a
// fallback.
TEST(RecordingSettings, FixedQualitiesMigrateToNativeAndOtherTextsStay) {
    kestrova::testing::ScopedXdgHome home;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"720p", "Native"}, {"1080p", "Native"}, {"4K", "Native"}, {"Native", "Native"}, {"8K", "8K"}, {"native", "native"}};
    for (const auto& [stored, loaded] : cases) {
        Json document = storedDocument();
        document["videoQuality"] = stored;
        store(document);
        EXPECT_EQ(RecordingSettings::load().videoQuality, loaded) << stored;
    }
}

// save writes the keys in a fixed order without whitespace, escapes "/" as "\/", and omits the
// unset display id; reading it back differs only in videoQuality, because "1080p" migrates to
// "Native".
TEST(RecordingSettings, SaveWritesTheCompactDocumentAndLoadsItBack) {
    kestrova::testing::ScopedXdgHome home;
    RecordingSettings settings = RecordingSettings::defaultSettings();
    settings.outputDirectory = "/home/a/Videos";
    settings.videoQuality = "1080p";
    settings.captureAspectRatio = CaptureAspectRatio::ratio21x9;
    settings.save();
    EXPECT_EQ(UserDefaults::shared().dataValue("RecordingSettings"),
              QByteArray(R"({"videoQuality":"1080p","frameRate":60,"recordSystemAudio":true,"recordMicrophone":false,)"
                         R"("captureAspectRatio":"21:9","cameraOverlay":{"enabled":false,"position":"Bottom Right",)"
                         R"("size":200,"borderWidth":3,"borderColor":"#FFFFFF"},"outputDirectory":"\/home\/a\/Videos",)"
                         R"("filenamePrefix":"Kestrova","dualRecordingEnabled":false})"));
    RecordingSettings expected = settings;
    expected.videoQuality = "Native";
    EXPECT_EQ(RecordingSettings::load(), expected);

    // The largest 32-bit id round-trips exactly, one below the 4294967296 that load rejects.
    settings.dualRecordingMacDisplayID = 4294967295u;
    settings.videoQuality = "Native";
    settings.save();
    EXPECT_EQ(RecordingSettings::load(), settings);
}

// Infinity has no JSON encoding, so the second save writes nothing and the document from the first
// save (frame rate 24, overlay size 200) is still loaded.
TEST(RecordingSettings, AValueThatCannotBeEncodedLeavesTheStoredDocument) {
    kestrova::testing::ScopedXdgHome home;
    RecordingSettings settings = RecordingSettings::defaultSettings();
    settings.frameRate = 24;
    settings.save();
    settings.cameraOverlay.size = std::numeric_limits<double>::infinity();
    settings.save();
    EXPECT_EQ(RecordingSettings::load().frameRate, 24);
    EXPECT_EQ(RecordingSettings::load().cameraOverlay.size, 200);
}

// Parsing is case-sensitive and exact; an empty text gives no quality.
TEST(RecordingSettings, ParsesQualitiesExactly) {
    EXPECT_EQ(parseRecordingVideoQuality("Native"), RecordingVideoQuality::native);
    EXPECT_EQ(parseRecordingVideoQuality("720p"), RecordingVideoQuality::p720);
    EXPECT_EQ(parseRecordingVideoQuality("1080p"), RecordingVideoQuality::p1080);
    EXPECT_EQ(parseRecordingVideoQuality("4K"), RecordingVideoQuality::uhd4K);
    EXPECT_FALSE(parseRecordingVideoQuality("native"));
    EXPECT_FALSE(parseRecordingVideoQuality("4k"));
    EXPECT_FALSE(parseRecordingVideoQuality(""));
}

// The expected values fit 0.34 bits per pixel per frame, e.g. 3840 × 2160 × 60 × 0.34 =
// 169,205,760. Results are raised to 80,000,000 for at least 1920 × 1080 pixels and to 45,000,000
// below that, and capped at 240,000,000, since 5120 × 2880 × 60 × 0.34 would give 300,810,240. A
// zero or negative frame rate only gets the floor.
TEST(RecordingSettings, RecommendedBitrate) {
    struct Case {
        double width, height;
        int64_t frameRate, bitrate;
    };
    for (const auto& c : std::vector<Case>{{1920, 1080, 60, 80'000'000},
                                           {3840, 2160, 60, 169'205'760},
                                           {5120, 2880, 60, 240'000'000},
                                           {1280, 720, 30, 45'000'000},
                                           {1920, 1079, 60, 45'000'000},
                                           {3840, 2160, 0, 80'000'000},
                                           {3840, 2160, -5, 80'000'000},
                                           {2560, 1440, 120, 150'405'120},
                                           {1000, 1000, 150, 51'000'000},
                                           {0, 1080, 60, 45'000'000}}) {
        EXPECT_EQ(recommendedBitrate(c.width, c.height, c.frameRate), c.bitrate)
            << c.width << "x" << c.height << "@" << c.frameRate;
    }
}

// The table follows enumCases order, so the index check also pins the order in which the ratios
// are listed; aspectRatioValue is width over height, with no value for "Original".
TEST(CaptureAspectRatio, TextsAndRatios) {
    const std::vector<std::tuple<CaptureAspectRatio, const char*, std::optional<double>>> cases = {
        {CaptureAspectRatio::original, "Original", std::nullopt},
        {CaptureAspectRatio::ratio16x9, "16:9", 1.7777777777777777},
        {CaptureAspectRatio::ratio9x16, "9:16", 0.5625},
        {CaptureAspectRatio::ratio4x3, "4:3", 1.3333333333333333},
        {CaptureAspectRatio::ratio1x1, "1:1", 1.0},
        {CaptureAspectRatio::ratio21x9, "21:9", 2.3333333333333335}};
    ASSERT_EQ(enumCases<CaptureAspectRatio>().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [ratio, text, value] = cases[i];
        EXPECT_EQ(enumCases<CaptureAspectRatio>()[i], ratio);
        EXPECT_EQ(enumText(ratio), text);
        EXPECT_EQ(enumFromText<CaptureAspectRatio>(text), ratio);
        EXPECT_EQ(aspectRatioValue(ratio), value) << text;
    }
    // Texts outside the table, or differing only in case, give no ratio.
    EXPECT_FALSE(enumFromText<CaptureAspectRatio>("3:2"));
    EXPECT_FALSE(enumFromText<CaptureAspectRatio>("original"));
}
