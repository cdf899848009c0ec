/*
 * Tests how an EditorProject document is written and read. The written text must have sorted keys,
 * a set formatting and no null values. Damaged input must fail with JsonError, while some gaps are
 * tolerated. File names that reach outside the package become absent, and zoom, speed and camera
 * scale are held to range on reading. Encoding refuses non-finite numbers and dates outside the
 * writable years, and a decode and encode round trip must give the same bytes, even for randomly
 * mutated copies. sampleProject builds the full document, and decodeEdited and the edited lambda
 * change its parsed JSON before it is decoded again.
 */
#include "project/editor_project.h"

#include "project/editor_state.h"
#include "project_fixtures.h"
#include "support/mutated_documents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kestrova {
namespace {

using platform::Json;

EditorProject sampleProject() {
    // The keys are annotation indexes: annotation 2's written object gains an overlayImageFile,
    // which makes it one key longer than annotation 0's below.
    const std::map<int, QString> images{{2, "assets/overlay_2.png"}, {4, "assets/privacy_mask_4.png"}};
    return EditorProject::editStateFromEditor(
        QUuid::createUuid(), "Demo", QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate),
        QDateTime::fromString("2025-03-02T11:30:15Z", Qt::ISODate), "main.mp4", QStringLiteral("main_camera.mp4"),
        std::nullopt, QStringLiteral("assets/custom_background.png"), QStringLiteral("assets/custom_sound.wav"),
        testing::fullEditorState(), images);
}

std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    // items() walks the object in its stored order, so the key lists below show the order the
    // encoder wrote.
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

TEST(EditorProjectDocument, WritesSortedPrettyTextAndReadsItBackEqual) {
    const EditorProject project = sampleProject();
    const std::string text = project.encode();
    EXPECT_EQ(EditorProject::decode(text), project);

    const Json json = platform::parseJson(text);
    // The top-level keys come out in alphabetical order.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"cameraVideoFile", "createdAt", "customBackgroundImageFile",
                                                      "customSoundFile", "editState", "id", "mainVideoFile", "name",
                                                      "updatedAt"}));
    const auto editKeys = keysOf(json["editState"]);
    EXPECT_EQ(editKeys.front(), "annotations");
    EXPECT_EQ(editKeys.back(), "timelineClips");
    EXPECT_EQ(editKeys.size(), 26u);  // 30 keys less the three crop leftovers and the preset
    // Nested objects are sorted too, down to a colour's channel keys.
    EXPECT_EQ(keysOf(json["editState"]["ringColor"]), (std::vector<std::string>{"a", "b", "g", "r"}));
    EXPECT_EQ(keysOf(json["editState"]["annotations"][0]).size(), 50u);
    EXPECT_EQ(keysOf(json["editState"]["annotations"][2]).size(), 51u);  // with its overlayImageFile

    // The text is indented by two spaces and separates each key from its value with " : ".
    EXPECT_NE(text.find("\n  \"cameraVideoFile\" : \"main_camera.mp4\""), std::string::npos);
    // Forward slashes in strings are written escaped as \/.
    EXPECT_NE(text.find("\"assets\\/custom_background.png\""), std::string::npos);
    EXPECT_NE(text.find("\"createdAt\" : \"2025-03-01T10:00:00Z\""), std::string::npos);
    EXPECT_NE(text.find("\"keyStyle\" : 2,"), std::string::npos);
    // The id is written upper-case and without braces.
    EXPECT_NE(text.find("\"id\" : \"" + project.id.toString(QUuid::WithoutBraces).toUpper().toStdString()),
              std::string::npos);
    // Absent optionals are left out instead of written as null, and the crop leftovers and the
    // preset are never written here.
    for (const char* never : {"null", "canvasCropOffsetX", "canvasCropScale", "iosDeviceVideoFile",
                              "backgroundSoundPreset"}) {
        EXPECT_EQ(text.find(never), std::string::npos) << never;
    }
}

TEST(EditorProjectDocument, PresetIsWrittenOnlyWithoutACustomSound) {
    const EditorState editor = testing::fullEditorState();
    const auto encode = [&](std::optional<QString> sound) {
        return EditorProject::editStateFromEditor(QUuid::createUuid(), "x", QDateTime::currentDateTimeUtc(),
                                                  QDateTime::currentDateTimeUtc(), "main.mp4", std::nullopt,
                                                  std::nullopt, std::nullopt, sound, editor, {})
            .editState.backgroundSoundPreset;
    };
    // With no custom sound, the fixture state's preset "Calm" is kept. With a custom sound, the
    // preset is dropped.
    EXPECT_EQ(encode(std::nullopt), QStringLiteral("Calm"));
    EXPECT_EQ(encode(QStringLiteral("assets/custom_sound.m4a")), std::nullopt);
}

// Edits the sample document's JSON and decodes the result.
EditorProject decodeEdited(const std::function<void(Json&)>& edit) {
    // Each edit is applied to a whole, valid document, so the edit is the only fault that decoding
    // meets.
    Json json = platform::parseJson(sampleProject().encode());
    edit(json);
    return EditorProject::decode(json.dump());
}

TEST(EditorProjectDocument, DamagedDocumentsFailAsAWhole) {
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> damages{
        {"markers missing", [](Json& j) { j["editState"].erase("markers"); }},
        {"cameraKeyframes missing", [](Json& j) { j["editState"]["annotations"][3].erase("cameraKeyframes"); }},
        {"crop height missing", [](Json& j) { j["editState"]["canvasCropRegion"].erase("height"); }},
        {"easing missing", [](Json& j) { j["editState"]["segments"][0]["zoomKeyframes"][0].erase("easing"); }},
        {"required null", [](Json& j) { j["editState"]["headTrim"] = nullptr; }},
        {"optional of wrong type", [](Json& j) { j["editState"]["canvasCropEnabled"] = "yes"; }},
        {"fractional keyStyle", [](Json& j) { j["editState"]["annotations"][5]["keyStyle"] = 2.5; }},
        {"date without zone", [](Json& j) { j["createdAt"] = "2025-03-01T10:00:00"; }},
        {"identity not a UUID", [](Json& j) { j["id"] = "project-1"; }},
        {"array element of wrong type", [](Json& j) { j["editState"]["annotations"][5]["keys"][1] = 7; }},
        {"main video outside the package", [](Json& j) { j["mainVideoFile"] = "../other/main.mp4"; }},
    };
    // Any single damage fails the whole decode with JsonError, so no part-loaded project results.
    for (const auto& [what, damage] : damages) {
        EXPECT_THROW(decodeEdited(damage), platform::JsonError) << what;
    }
    // Truncated text and a top-level array also fail.
    EXPECT_THROW(EditorProject::decode("{\"id\": "), platform::JsonError);
    EXPECT_THROW(EditorProject::decode("[]"), platform::JsonError);
}

TEST(EditorProjectDocument, LenientWhereTheDocumentAllowsIt) {
    const EditorProject decoded = decodeEdited([](Json& j) {
        // An erased speed and a null speed both read as 1.0.
        j["editState"]["timelineClips"][0].erase("speed");
        j["editState"]["timelineClips"][1]["speed"] = nullptr;
        j["editState"]["deviceFrameColor"] = nullptr;
        // An unknown background type is kept as written, not refused.
        j["editState"]["backgroundType"] = "Plaid";
        j["editState"]["somethingNew"] = 1;
        // The offset time is converted to UTC: 11:00+01:00 reads as 10:00Z.
        j["updatedAt"] = "2025-03-01T11:00:00+01:00";
    });
    EXPECT_EQ(decoded.editState.timelineClips[0].speed, 1.0);
    EXPECT_EQ(decoded.editState.timelineClips[1].speed, 1.0);
    EXPECT_EQ(decoded.editState.deviceFrameColor, std::nullopt);
    EXPECT_EQ(decoded.editState.backgroundType, "Plaid");
    EXPECT_EQ(decoded.updatedAt, QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate));
    // The unknown key is dropped, so re-encoding does not carry it.
    EXPECT_EQ(decoded.encode().find("somethingNew"), std::string::npos);
}

TEST(EditorProjectDocument, FileNamesReachingOutOfThePackageAreTreatedAsAbsent) {
    const EditorProject decoded = decodeEdited([](Json& j) {
        // These paths leave the package (an absolute path, or "..") and read as absent. A main
        // video path outside the package instead fails the whole document, as in the damage list.
        j["cameraVideoFile"] = "/home/someone/.ssh/id_rsa";
        j["customSoundFile"] = "assets/../../secret.wav";
        j["customBackgroundImageFile"] = "..";
        j["editState"]["annotations"][2]["overlayImageFile"] = "../../../etc/passwd";
    });
    EXPECT_EQ(decoded.cameraVideoFile, std::nullopt);
    EXPECT_EQ(decoded.customSoundFile, std::nullopt);
    EXPECT_EQ(decoded.customBackgroundImageFile, std::nullopt);
    EXPECT_EQ(decoded.editState.annotations[2].overlayImageFile, std::nullopt);
}

TEST(EditorProjectDocument, NonFiniteNumbersFailTheEncoding) {
    EditorProject project = sampleProject();
    // A NaN anywhere in the state makes encode throw instead of writing a document.
    project.editState.segments[0].zoomLevel = std::nan("");
    EXPECT_THROW(project.encode(), platform::JsonError);
}

TEST(EditorProjectDocument, DatesOutsideTheWrittenYearsAreRefusedOnReadingAndNeverWritten) {
    // In UTC the first date falls in year 0 and the second is 10000-01-01T00:30Z, both outside
    // years 1 to 9999.
    for (const char* date : {"0001-01-01T00:00:00+14:00", "9999-12-31T23:30:00-01:00"}) {
        EXPECT_THROW(decodeEdited([&](Json& j) { j["createdAt"] = date; }), platform::JsonError) << date;
        EXPECT_THROW(decodeEdited([&](Json& j) { j["updatedAt"] = date; }), platform::JsonError) << date;
    }
    // A document that would not decode again is never produced, so never
    // replaces a readable project.json.
    for (const QDate day : {QDate(-1, 12, 31), QDate(10000, 1, 1)}) {
        EditorProject project = sampleProject();
        // Encode refuses these years before writing anything.
        project.createdAt = QDateTime(day, QTime(10, 0), Qt::UTC);
        EXPECT_THROW(project.encode(), platform::JsonError) << day.year();
    }
}

TEST(EditorProjectDocument, ZoomNumbersAreHeldToTheEditorsRangeWhenRead) {
    struct Case {
        double stored;
        double level;
        double center;
    };
    // The zoom level is held to 1..5 and the centres to 0..1. For example, 2.5 keeps the level and
    // gives centre 1, 0.25 gives level 1 and keeps the centre, and 1e-300 stays as a centre.
    const Case cases[] = {{0, 1, 0},     {-5, 1, 0},     {1e308, 5, 1}, {-1e308, 1, 0},
                          {2.5, 2.5, 1}, {0.25, 1, 0.25}, {5.5, 5, 1},   {1e-300, 1, 1e-300}};
    for (const Case& c : cases) {
        const EditorProject decoded = decodeEdited([&](Json& j) {
            Json& segment = j["editState"]["segments"][0];
            // The same value goes into the segment, its first zoom keyframe and the first clip, so
            // all three readers are checked together.
            for (Json* zoom : {&segment, &segment["zoomKeyframes"][0], &j["editState"]["timelineClips"][0]}) {
                (*zoom)["zoomLevel"] = c.stored;
                (*zoom)["centerX"] = c.stored;
                (*zoom)["centerY"] = c.stored;
            }
        });
        const auto& segment = decoded.editState.segments[0];
        const auto& key = segment.zoomKeyframes[0];
        const auto& clip = decoded.editState.timelineClips[0];
        for (double level : {segment.zoomLevel, key.zoomLevel, clip.zoomLevel}) EXPECT_EQ(level, c.level) << c.stored;
        for (double center : {segment.centerX, segment.centerY, key.centerX, key.centerY, clip.centerX, clip.centerY}) {
            EXPECT_EQ(center, c.center) << c.stored;
        }
    }
}

TEST(EditorProjectDocument, ClipSpeedsAndCameraZoomAreHeldToTheEditorsRangeWhenRead) {
    struct Case {
        double stored;
        double speed;
        double cameraScale;
    };
    // Speed is held to 0.1..8 and camera scale to 1..2. For example, 0.05 gives 0.1 and 1, 1.5
    // stays for both, and 20 gives 8 and 2.
    const Case cases[] = {{0, 0.1, 1}, {-2, 0.1, 1}, {1e308, 8, 2}, {0.05, 0.1, 1}, {1.5, 1.5, 1.5}, {20, 8, 2}};
    for (const Case& c : cases) {
        const EditorProject decoded = decodeEdited([&](Json& j) {
            j["editState"]["timelineClips"][0]["speed"] = c.stored;
            j["editState"]["annotations"][0]["cameraScale"] = c.stored;
        });
        EXPECT_EQ(decoded.editState.timelineClips[0].speed, c.speed) << c.stored;
        EXPECT_EQ(decoded.editState.annotations[0].cameraScale, c.cameraScale) << c.stored;
    }
}

TEST(EditorProjectDocument, DeeplyNestedValuesFailWithTheirOwnError) {
    // 100,000 open brackets must fail with the tooDeep kind. Any other error, or a normal return,
    // fails the test.
    std::string deep(100'000, '[');
    try {
        EditorProject::decode("{\"editState\": " + deep);
        // Reached only if decode returned.
        ADD_FAILURE();
    } catch (const platform::JsonError& error) {
        EXPECT_EQ(error.kind(), platform::JsonErrorKind::tooDeep);
    }
}

// Damaged copies of a full document either decode or fail with a JsonError;
// nothing else.
TEST(EditorProjectDocument, MutatedDocumentsDecodeOrFailCleanly) {
    // Each of 400 mutated copies must either decode or throw JsonError. Any other exception
    // escapes the lambda and fails the test.
    testing::forEachMutation(sampleProject().encode(), 400, [](const std::string& mutated) {
        try {
            EditorProject::decode(mutated);
        } catch (const platform::JsonError&) {
        }
    });
}

// Decoding, encoding, decoding and encoding again gives an equal document and
// the same bytes: a second save never changes a file the first save wrote.
void expectStableRoundTrip(const std::string& text, const std::string& label) {
    // The first encode may change the input text, for example by sorting keys or converting dates
    // to UTC, so stability is checked from that first written form onward.
    const EditorProject first = EditorProject::decode(text);
    const std::string written = first.encode();
    const EditorProject second = EditorProject::decode(written);
    EXPECT_EQ(second, first) << label;
    EXPECT_EQ(second.encode(), written) << label;
}

TEST(EditorProjectDocument, RoundTripsByteStable) {
    const std::string full = sampleProject().encode();
    const auto edited = [&](const std::function<void(Json&)>& edit) {
        Json json = platform::parseJson(full);
        edit(json);
        return json.dump();
    };
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"full", full},
        {"negative zeros", edited([](Json& j) {
             // Negative zeros must keep one written form across saves.
             j["editState"]["headTrim"] = -0.0;
             j["editState"]["segments"][0]["centerX"] = -0.0;
             j["editState"]["annotations"][0]["rotation"] = -0.0;
             j["editState"]["annotations"][0]["position"]["x"] = -0.0;
         })},
        {"extreme numbers", edited([](Json& j) {
             // The smallest subnormal double, the largest finite double and 0.1 + 0.2 need exact
             // round-trip digits. The keyStyle is 2^53 + 1, past where a double holds every
             // integer.
             j["editState"]["backgroundPadding"] = 5e-324;
             j["editState"]["tailTrim"] = 1.7976931348623157e308;
             j["editState"]["annotations"][1]["fontSize"] = 0.1 + 0.2;
             j["editState"]["annotations"][1]["keyStyle"] = 9007199254740993;
             j["editState"]["cursorSmoothing"] = 1e-5;
         })},
        {"offset dates and lower-case id", edited([](Json& j) {
             // The input has an offset date and a lower-case id, which the encoder writes as UTC
             // and upper-case.
             j["createdAt"] = "2025-03-01T12:00:00+02:00";
             j["id"] = "0f8fad5b-d9cb-469f-a165-70867728950e";
         })},
        {"text escapes", edited([](Json& j) {
             j["name"] = "Demo \"quoted\" / \u00e9 \t\n \U0001F600";
             // The length argument keeps the embedded NUL, which a plain C string would cut off.
             j["editState"]["markers"][0]["title"] = std::string("nul \0 inside", 12);
         })},
        {"empty lists and no optionals", edited([](Json& j) {
             // Empty lists, with the optional file names erased.
             for (const char* list : {"segments", "timelineClips", "markers", "annotations"}) {
                 j["editState"][list] = Json::array();
             }
             for (const char* key : {"cameraVideoFile", "customBackgroundImageFile", "customSoundFile"}) j.erase(key);
         })},
        {"unknown keys and nulls", edited([](Json& j) {
             // An unknown key and a null optional are both dropped on the first encode.
             j["future"] = Json::object({{"x", 1}});
             j["editState"]["canvasAspectRatio"] = nullptr;
         })},
    };
    for (const auto& [label, text] : documents) expectStableRoundTrip(text, label);

    // Damaged copies that still decode are as stable as whole ones.
    int decoded = 0;
    // The mutations start from the "negative zeros" document, and each copy that decodes must
    // round-trip stably.
    testing::forEachMutation(documents[1].second, 600, [&](const std::string& mutated) {
        try {
            EditorProject::decode(mutated);
        } catch (const platform::JsonError&) {
            return;
        }
        ++decoded;
        expectStableRoundTrip(mutated, "mutation " + std::to_string(decoded));
    });
    // More than 20 copies must decode, so the stability check is actually exercised.
    EXPECT_GT(decoded, 20);
}

TEST(EditorProjectDocument, ColoursAndGradients) {
    // An invalid QColor is coded as opaque black.
    EXPECT_EQ(EditorProject::codableColor(QColor()), (EditorProject::CodableColor{0, 0, 0, 1}));
    const auto stored = EditorProject::codableColor(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 0.5f));
    // Coding, decoding and coding again gives the same stored channels.
    EXPECT_EQ(EditorProject::codableColor(EditorProject::color(stored)), stored);

    const GradientPreset& sunset = GradientPreset::builtIns()[0];
    const GradientPreset rebuilt = EditorProject::gradientPreset(EditorProject::codableGradientPreset(sunset));
    EXPECT_EQ(rebuilt.name, "Sunset");
    EXPECT_EQ(rebuilt.colors, sunset.colors);
    // The rebuilt preset keeps the name and the colours but gets a new id, because the coded form
    // holds only the name and the colours.
    EXPECT_NE(rebuilt.id, sunset.id);
    // A preset with no colours is accepted and stays empty.
    const GradientPreset empty = EditorProject::gradientPreset({"Empty", {}});
    EXPECT_TRUE(empty.colors.empty());
}

}  // namespace
}  // namespace kestrova
