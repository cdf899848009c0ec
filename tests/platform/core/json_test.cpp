/*
 * Checks the JSON layer. On the writing side it covers the exact pretty layout in sorted and
 * insertion key order, numbers in their shortest round-trip form, escaping that also covers "/",
 * the compact form and the refusal of non-finite numbers. On the reading side it covers
 * all-or-nothing decoding of records with a specific JsonErrorKind for each fault, messages naming
 * the path where parsing stopped, the nesting limit, the handling of repeated keys and the years a
 * date text can hold. Records are written through JsonObjectWriter in toJson and read back through
 * JsonReader in fromJson, with encodeRecord and decodeRecord wrapped around them.
 */
#include "platform/core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrova;
using namespace kestrova::platform;

namespace kestrova {
enum class Shade { light, dark };
template <>
struct EnumTexts<Shade> {
    // These exact texts are the only ones read as a Shade.
    static constexpr std::array<std::pair<Shade, std::string_view>, 2> table{{{Shade::light, "Light"},
                                                                             {Shade::dark, "Dark"}}};
};
}  // namespace kestrova

namespace {

struct Point {
    double x = 0;
    double y = 0;
    static Point fromJson(const JsonReader& in) { return {in.required<double>("x"), in.required<double>("y")}; }
    Json toJson() const { return JsonObjectWriter().set("x", x).set("y", y).take(); }
    bool operator==(const Point&) const = default;
};

struct Sample {
    QUuid id;
    QString name;
    int64_t count = 0;
    bool enabled = false;
    QDateTime created;
    Shade shade = Shade::light;
    std::optional<double> end;
    std::vector<Point> points;

    // shade goes through enumeration with Shade::light as the fallback, so an unknown text yields
    // light and raises no error.
    static Sample fromJson(const JsonReader& in) {
        return {in.required<QUuid>("id"),          in.required<QString>("name"),
                in.required<int64_t>("count"),     in.required<bool>("enabled"),
                in.required<QDateTime>("created"), in.enumeration("shade", Shade::light),
                in.optional<double>("end"),        in.required<std::vector<Point>>("points")};
    }
    // name is set before id, so insertion order differs from sorted order, as checked at the end
    // of the first writer test.
    Json toJson() const {
        return JsonObjectWriter()
            .set("name", name)
            .set("id", id)
            .set("count", count)
            .set("enabled", enabled)
            .set("created", created)
            .set("shade", shade)
            .set("end", end)
            .set("points", points)
            .take();
    }
    bool operator==(const Sample&) const = default;
};

// created is fixed in UTC, so its text ends in "Z"; end is empty, and the sorted output shows that
// an empty optional writes no key.
Sample sample() {
    return Sample{QUuid::fromString(QStringLiteral("6f1c2f4e-8a0b-4c1d-9e2f-3a4b5c6d7e8f")),
                  QStringLiteral("a/b"),
                  3,
                  true,
                  QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7), Qt::UTC),
                  Shade::dark,
                  std::nullopt,
                  {{1, 2.5}}};
}

}  // namespace

TEST(JsonWriter, WritesThePrettyFormInBothKeyOrders) {
    const auto record = sample();
    // Keys are sorted, indentation is two spaces, keys and values are separated by " : ", "/"
    // becomes "\/" and the whole number 1 has no fraction.
    EXPECT_EQ(encodeRecord(record, JsonKeyOrder::sorted),
              "{\n"
              "  \"count\" : 3,\n"
              "  \"created\" : \"2024-03-09T14:05:07Z\",\n"
              "  \"enabled\" : true,\n"
              "  \"id\" : \"6F1C2F4E-8A0B-4C1D-9E2F-3A4B5C6D7E8F\",\n"
              "  \"name\" : \"a\\/b\",\n"
              "  \"points\" : [\n"
              "    {\n"
              "      \"x\" : 1,\n"
              "      \"y\" : 2.5\n"
              "    }\n"
              "  ],\n"
              "  \"shade\" : \"Dark\"\n"
              "}");
    // In insertion order the first 40 characters start with name, which was set first.
    EXPECT_EQ(encodeRecord(record, JsonKeyOrder::insertion).substr(0, 40),
              "{\n  \"name\" : \"a\\/b\",\n  \"id\" : \"6F1C2F4E-");
}

TEST(JsonWriter, WritesNumbersInShortestRoundTripForm) {
    // Whole values lose their ".0" except -0.0, 0.0001 stays plain while 0.00001 becomes "1e-05",
    // and large values take a signed exponent of at least two digits, such as "1e+16".
    const std::vector<std::pair<double, std::string>> cases = {
        {30.0, "30"},   {-2.0, "-2"},         {0.1, "0.1"},     {1.0 / 3.0, "0.3333333333333333"},
        {1e-7, "1e-07"}, {1e20, "1e+20"},      {0.0001, "0.0001"}, {0.00001, "1e-05"}, {123456.789, "123456.789"},
        {-0.0, "-0.0"}, {1e16, "1e+16"}};
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(writeJson(Json(number), JsonKeyOrder::sorted), text) << number;
        EXPECT_EQ(parseJson(text).get<double>(), number) << text;
        // -0.0 compares equal to 0.0, so signbit is what proves that the sign survives the round
        // trip.
        EXPECT_EQ(std::signbit(parseJson(text).get<double>()), std::signbit(number)) << text;
    }
    EXPECT_EQ(writeJson(Json(int64_t(-42)), JsonKeyOrder::sorted), "-42");
}

TEST(JsonWriter, EscapesStringsAndWritesEmptyContainers) {
    Json value = JsonObjectWriter()
                     .set("text", QStringLiteral("q\"\\\n\t\u0001é/"))
                     .set("list", std::vector<QString>{})
                     .take();
    EXPECT_EQ(writeJson(value, JsonKeyOrder::insertion),
              "{\n  \"text\" : \"q\\\"\\\\\\n\\t\\u0001é\\/\",\n  \"list\" : [\n\n  ]\n}");
    // Parsing undoes every escape.
    EXPECT_EQ(parseJson(writeJson(value, JsonKeyOrder::insertion))["text"].get<std::string>(),
              "q\"\\\n\t\u0001é/");
}

TEST(JsonWriter, WritesTheCompactFormInInsertionOrder) {
    Json value = JsonObjectWriter()
                     .set("b", QStringLiteral("/x"))
                     .set("a", std::vector<int>{1, 2})
                     .set("c", Json::object())
                     .set("d", 2.0)
                     .take();
    // The compact form has no spaces, keeps insertion order, writes 2.0 as 2 and an empty object
    // as {}.
    EXPECT_EQ(writeCompactJson(value), R"({"b":"\/x","a":[1,2],"c":{},"d":2})");
}

TEST(JsonWriter, RefusesNonFiniteNumbers) {
    for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::nan("")}) {
        // The non-finite value is accepted into the Json value; only writing it throws.
        Json value = JsonObjectWriter().set("x", bad).take();
        try {
            writeJson(value, JsonKeyOrder::sorted);
            FAIL() << "wrote " << bad;
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), JsonErrorKind::nonFiniteNumber);
        }
    }
}

TEST(JsonReader, RoundTripsARecord) {
    Sample record = sample();
    // Setting end covers the optional in its present state as well.
    record.end = 12.75;
    EXPECT_EQ(decodeRecord<Sample>(encodeRecord(record, JsonKeyOrder::sorted)), record);
    EXPECT_EQ(decodeRecord<Sample>(encodeRecord(sample(), JsonKeyOrder::insertion)), sample());
}

TEST(JsonReader, FailsTheWholeRecordOnAMissingOrMistypedKey) {
    const Json good = sample().toJson();
    struct Case {
        const char* key;
        Json replacement;  // null: remove the key
        JsonErrorKind kind;
    };
    // Each case removes or replaces one key of a good record, and the whole fromJson call must
    // throw the given kind. "3" is wrongType while 3.5 is invalidValue, being a number that is not
    // whole; a date without a zone is invalid; a point lacking y fails with missingKey from the
    // nested reader; and an optional end still has to have the right type when present.
    const std::vector<Case> cases = {
        {"name", nullptr, JsonErrorKind::missingKey},
        {"name", 5, JsonErrorKind::wrongType},
        {"count", "3", JsonErrorKind::wrongType},
        {"count", 3.5, JsonErrorKind::invalidValue},
        {"enabled", 1, JsonErrorKind::wrongType},
        {"created", "2024-03-09 14:05:07", JsonErrorKind::invalidValue},
        {"created", "2024-03-09T14:05:07", JsonErrorKind::invalidValue},
        {"id", "not-a-uuid", JsonErrorKind::invalidValue},
        {"points", Json::object(), JsonErrorKind::wrongType},
        {"points", Json::array({Json::object({{"x", 1}})}), JsonErrorKind::missingKey},
        {"end", "soon", JsonErrorKind::wrongType},
    };
    for (const auto& c : cases) {
        Json changed = good;
        // A null replacement means the key is erased.
        if (c.replacement.is_null()) {
            changed.erase(c.key);
        } else {
            changed[c.key] = c.replacement;
        }
        try {
            Sample::fromJson(JsonReader(changed));
            FAIL() << c.key << " " << c.replacement.dump();
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.key << " " << c.replacement.dump() << ": " << error.what();
        }
    }
}

TEST(JsonReader, IgnoresUnknownKeysAndAcceptsNullOptionalsOffsetsAndWholeFractions) {
    Json value = sample().toJson();
    value["unknown"] = Json::array({1, 2});
    value["end"] = nullptr;
    // 3.0 is whole, so it is accepted as an int64_t.
    value["count"] = 3.0;
    // The offset is converted, so this names the same instant as 14:05:07Z.
    value["created"] = "2024-03-09T16:05:07+02:00";
    // The lower-case form reads as the same id.
    value["id"] = "6f1c2f4e-8a0b-4c1d-9e2f-3a4b5c6d7e8f";
    EXPECT_EQ(Sample::fromJson(JsonReader(value)), sample());
}

TEST(JsonReader, MapsEnumerationTextsExactly) {
    Json value = sample().toJson();
    value["shade"] = "dark";  // case matters: unknown text, so the fallback
    EXPECT_EQ(Sample::fromJson(JsonReader(value)).shade, Shade::light);
    // decodeJson has no fallback, so an unknown text throws.
    EXPECT_EQ(decodeJson<Shade>(Json("Dark"), {}), Shade::dark);
    EXPECT_THROW(decodeJson<Shade>(Json("dark"), {}), JsonError);
}

TEST(JsonReader, RejectsInvalidDocuments) {
    // A truncated document, an array where an object is expected, and empty text.
    EXPECT_THROW(parseJson("{\"x\": "), JsonError);
    EXPECT_THROW(decodeRecord<Point>("[1, 2]"), JsonError);
    EXPECT_THROW(decodeRecord<Point>(""), JsonError);
}

TEST(JsonReader, NamesWhereABrokenDocumentStops) {
    const struct {
        const char* text;
        JsonErrorKind kind;
        const char* what;
    } cases[] = {
        {R"({"a": {"b": [1, 2, 1.]}})", JsonErrorKind::invalidSyntax, "The data is not valid JSON. (a.b[2])"},
        {R"({"x": [{"y": 1}, {"y": NaN}]})", JsonErrorKind::invalidSyntax, "The data is not valid JSON. (x[1].y)"},
        {R"({"a": 1, "zoom": -})", JsonErrorKind::invalidSyntax, "The data is not valid JSON. (zoom)"},
        {R"({"a": 1e400})", JsonErrorKind::nonFiniteNumber, "A number is not finite. (a)"},
        {R"({"a": {"b": 2}, "c": [-1e999]})", JsonErrorKind::nonFiniteNumber, "A number is not finite. (c[0])"},
        {R"({"a": 1 "b": 2})", JsonErrorKind::invalidSyntax, "The data is not valid JSON."},
        {"", JsonErrorKind::invalidSyntax, "The data is not valid JSON."},
    };
    for (const auto& c : cases) {
        try {
            parseJson(c.text);
            ADD_FAILURE() << c.text;
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.text;
            EXPECT_STREQ(error.what(), c.what) << c.text;
        }
    }
}

TEST(JsonReader, RefusesNestingDeeperThanTheLimitWithItsOwnError) {
    // Builds depth copies of open around a "1", followed by depth copies of close.
    const auto nested = [](int depth, const char* open, const char* close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    // Exactly the limit passes for both arrays and objects.
    EXPECT_NO_THROW(parseJson(nested(kJsonMaxDepth, "[", "]")));
    EXPECT_NO_THROW(parseJson(nested(kJsonMaxDepth, "{\"a\":", "}")));
    // Each {"k":[ step adds two levels, so half the limit in steps reaches the limit itself.
    EXPECT_NO_THROW(parseJson(nested(kJsonMaxDepth / 2, "{\"k\":[", "]}")));
    // One level past the limit in each form, and an extremely deep array, all fail with tooDeep
    // and the same message.
    for (const std::string& text : {nested(kJsonMaxDepth + 1, "[", "]"), nested(kJsonMaxDepth + 1, "{\"a\":", "}"),
                                    nested(kJsonMaxDepth / 2 + 1, "{\"k\":[", "]}"), nested(200'000, "[", "]")}) {
        try {
            parseJson(text);
            ADD_FAILURE() << "accepted a document " << text.size() << " bytes deep";
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), JsonErrorKind::tooDeep);
            EXPECT_STREQ(error.what(), "The data is nested more than 64 levels deep.");
        }
    }
    // A broken document stays a syntax error, however deep it got before the fault.
    try {
        parseJson("[[[1,]]]");
        ADD_FAILURE();
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), JsonErrorKind::invalidSyntax);
    }
}

TEST(JsonReader, KeepsMemberOrderAndTheLastOfRepeatedKeys) {
    // A repeated key keeps the place of its first appearance but takes the last value, so keys
    // come out as b, a, c with b equal to 2.
    const Json value = parseJson(R"({"b": 1, "a": {"y": [true, null], "x": "s"}, "b": 2, "c": 1.5})");
    std::vector<std::string> keys;
    for (const auto& [key, member] : value.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(value["b"], 2);
    EXPECT_EQ(writeCompactJson(value), R"({"b":2,"a":{"y":[true,null],"x":"s"},"c":1.5})");
    EXPECT_EQ(parseJson("7"), 7);
    EXPECT_EQ(parseJson("-7"), -7);
    // The largest uint64_t value is parsed exactly.
    EXPECT_EQ(parseJson("18446744073709551615").get<uint64_t>(), UINT64_MAX);
    // A number that overflows and content after the document are both refused.
    EXPECT_THROW(parseJson("[1e400]"), JsonError);
    EXPECT_THROW(parseJson("{} {}"), JsonError);
}

TEST(JsonReader, RefusesDatesWhoseUtcYearTheWrittenFormCannotHold) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // The written form holds UTC years 0001 through 9999; an offset is applied first, so
    // 00:00+14:00 on 0001-01-01 falls in year 0 and is refused, while 14:00+14:00 is 00:00Z in
    // year 1, and 23:00-01:00 on 9999-12-31 reaches year 10000.
    const Case cases[] = {
        {"0001-01-01T00:00:00Z", true},         {"9999-12-31T23:59:59Z", true},
        {"0001-01-01T14:00:00+14:00", true},    {"0001-01-01T00:00:00+14:00", false},
        {"9999-12-31T23:00:00-01:00", false},   {"0000-06-01T00:00:00Z", false},
    };
    for (const Case& c : cases) {
        const auto date = dateFromJsonText(QString::fromLatin1(c.text));
        EXPECT_EQ(date.has_value(), c.accepted) << c.text;
        // Every accepted date reads back equal from its own written text.
        if (date) { EXPECT_EQ(dateFromJsonText(jsonDateText(*date)), date) << c.text; }
    }
}
