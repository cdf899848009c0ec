/*
 * Checks that the streaming reader readJson reaches the same outcome as decodeRecord on the same
 * text: an equal record, or a failure from both. The comparison runs over hand-written accepted,
 * refused and broken texts and over 2000 mutations of a written record. A record describes its
 * keys twice: through fromJson and toJson for the document path, and through a jsonFields template
 * of required and optional calls, which is all that ThreeMarks has for readJson. The stream reader
 * also applies the nesting limit inside unknown values it skips, and it stops at the first list
 * element beyond a JsonListLimit.
 */
#include "platform/core/json_record.h"

#include "support/mutated_documents.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kestrova;
using namespace kestrova::platform;

namespace kestrova {
enum class Tone { warm, cool };
template <>
struct EnumTexts<Tone> {
    // These are the only texts read as a Tone, and case matters, so "warm" is refused below.
    static constexpr std::array<std::pair<Tone, std::string_view>, 2> table{{{Tone::warm, "Warm"},
                                                                            {Tone::cool, "Cool"}}};
};
}  // namespace kestrova

namespace {

// A record with a field of every kind the stream readers have, read both
// from a document (JsonReader) and from the stream: the two must agree on
// every text.
struct Mark {
    double time = 0;
    std::optional<Tone> tone;
    bool operator==(const Mark&) const = default;

    static Mark fromJson(const JsonReader& in) { return {in.required<double>("time"), in.optional<Tone>("tone")}; }
    Json toJson() const { return JsonObjectWriter().set("time", time).set("tone", tone).take(); }
    template <typename Fields>
    static void jsonFields(Fields& fields) {
        // The key names must match those used in fromJson and toJson, or the two readers would see
        // different records.
        fields.required("time", &Mark::time);
        fields.optional("tone", &Mark::tone);
    }
};

struct Sheet {
    QUuid id;
    QString title;
    bool shown = false;
    Tone tone = Tone::warm;
    std::optional<double> end;
    QStringList tags;
    std::vector<Mark> marks;
    bool operator==(const Sheet&) const = default;

    static Sheet fromJson(const JsonReader& in) {
        // Tags are read as a vector of QString and then turned into a QStringList.
        const auto tags = in.required<std::vector<QString>>("tags");
        // The aggregate initializer follows the member order, from id through marks.
        return {in.required<QUuid>("id"),  in.required<QString>("title"),
                in.required<bool>("shown"), in.required<Tone>("tone"),
                in.optional<double>("end"), QStringList(tags.begin(), tags.end()),
                in.required<std::vector<Mark>>("marks")};
    }
    Json toJson() const {
        return JsonObjectWriter()
            .set("id", id)
            .set("title", title)
            .set("shown", shown)
            .set("tone", tone)
            .set("end", end)
            .set("tags", std::vector<QString>(tags.begin(), tags.end()))
            .set("marks", marks)
            .take();
    }
    template <typename Fields>
    static void jsonFields(Fields& fields) {
        fields.required("id", &Sheet::id);
        fields.required("title", &Sheet::title);
        fields.required("shown", &Sheet::shown);
        fields.required("tone", &Sheet::tone);
        fields.optional("end", &Sheet::end);
        // The stream reader fills the QStringList directly.
        fields.required("tags", &Sheet::tags);
        fields.required("marks", &Sheet::marks);
    }
};

// The marks of a sheet's text, at most three.
struct ThreeMarks {
    std::vector<Mark> marks;
    template <typename Fields>
    static void jsonFields(Fields& fields) {
        // JsonListLimit{3} makes a fourth element an error.
        fields.required("marks", &ThreeMarks::marks, JsonListLimit{3});
    }
};

// The title has an escaped quote and a non-ASCII letter, one tag is non-ASCII, and the marks
// include one without a tone and a tiny negative time, so a round trip exercises escaping,
// optionals and number formatting.
Sheet sheet() {
    return Sheet{QUuid::fromString(QStringLiteral("6f1c2f4e-8a0b-4c1d-9e2f-3a4b5c6d7e8f")),
                 QStringLiteral("Sh\u00e9et \"one\""),
                 true,
                 Tone::cool,
                 12.5,
                 {QStringLiteral("a"), QStringLiteral("⌘")},
                 {{0.5, Tone::warm}, {1, std::nullopt}, {-3e-7, Tone::cool}}};
}

// Only a JsonError becomes nullopt, so the two readers' outcomes can be compared; any other
// exception still propagates.
std::optional<Sheet> fromDocument(const std::string& text) {
    try {
        return decodeRecord<Sheet>(text);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

std::optional<Sheet> fromStream(const std::string& text) {
    try {
        return readJson<Sheet>(std::string_view(text));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

// Both readers must fail, or both must succeed with equal records; the text is printed on a
// mismatch.
void expectSameReading(const std::string& text) {
    const std::optional<Sheet> document = fromDocument(text);
    const std::optional<Sheet> streamed = fromStream(text);
    EXPECT_EQ(streamed.has_value(), document.has_value()) << text;
    if (streamed && document) {
        EXPECT_EQ(*streamed, *document) << text;
    }
}

}  // namespace

TEST(JsonStream, ReadsWhatTheDocumentReaderReads) {
    // Written in insertion order; ASSERT stops the test if this basic round trip fails, since
    // every later case builds on it.
    const std::string written = encodeRecord(sheet(), JsonKeyOrder::insertion);
    ASSERT_EQ(fromStream(written), sheet());
    std::istringstream in(written);
    EXPECT_EQ(readJson<Sheet>(in), sheet());
    // writeJson gives the same text as encodeRecord in both key orders, and the compact form of
    // the record equals the compact form of its toJson value.
    EXPECT_EQ(writeJson(sheet(), JsonKeyOrder::insertion), written);
    EXPECT_EQ(writeJson(sheet(), JsonKeyOrder::sorted), encodeRecord(sheet(), JsonKeyOrder::sorted));
    EXPECT_EQ(writeCompactJson(sheet()), writeCompactJson(sheet().toJson()));

    // The object is left open after the four fixed fields, so each case appends tags, marks and
    // any further keys, plus the closing brace.
    const std::string head = R"({"id":"6F1C2F4E-8A0B-4C1D-9E2F-3A4B5C6D7E8F","title":"t","shown":false,"tone":"Warm",)";
    // In the third text the last "tags" is ["y"] and the last "marks" is one mark whose second
    // "time" gives 2, so the earlier wrong values do no harm.
    const std::string cases[] = {
        // Accepted: unknown keys of any content, null optionals, integers as
        // numbers, repeated keys (the last wins, also over a refused value).
        head + R"("tags":[],"marks":[],"extra":{"marks":[1,{"x":[[]]}],"tags":null}})",
        head + R"("end":null,"tags":["x"],"marks":[{"time":3,"tone":null,"q":[1]}]})",
        head + R"("tags":1,"tags":["y"],"marks":[{"time":"a"}],"marks":[{"time":1,"time":2}]})",
        head + R"("tags":[],"marks":[],"title":5,"title":"u","end":-0.0})",
        // Refused: missing, null or mistyped required keys, texts naming no
        // case, null or mistyped elements, a repeated key whose last value
        // is wrong, and what is no object.
        head + R"("tags":[],"marks":[],"title":null})",
        head + R"("tags":[],"marks":[],"tone":"warm"})",
        head + R"("tags":[],"marks":[],"id":"{6F1C2F4E-8A0B-4C1D-9E2F-3A4B5C6D7E8F}"})",
        head + R"("tags":[null],"marks":[]})",
        head + R"("tags":["a",2],"marks":[]})",
        head + R"("tags":{},"marks":[]})",
        head + R"("tags":[],"marks":[null]})",
        head + R"("tags":[],"marks":[[]]})",
        head + R"("tags":[],"marks":[{"time":1},{"tone":"Warm"}]})",
        head + R"("tags":[],"marks":[{"time":1,"tone":"Hot"}]})",
        head + R"("tags":[],"marks":[{"time":1}],"marks":{}})",
        head + R"("tags":[],"marks":[],"shown":1})",
        head + R"("tags":[]})",
        R"([1])",
        R"("text")",
        R"(null)",
        // Broken text.
        head + R"("tags":[],"marks":[{"time":1e400}]})",
        head + R"("tags":[],"marks":[]} {})",
        head + R"("tags":[],"marks":[],)",
        "",
    };
    // Every case runs, followed by 2000 mutations of the written record.
    for (const std::string& text : cases) expectSameReading(text);
    kestrova::testing::forEachMutation(written, 2000, expectSameReading);
}

TEST(JsonStream, RefusesNestingDeeperThanTheLimitAlsoInSkippedValues) {
    // Inserts an unknown "extra" key right after the opening brace, holding depth empty arrays
    // nested inside each other, so the reader has to skip it.
    const auto withExtra = [](int depth) {
        std::string extra = std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
        return encodeRecord(sheet(), JsonKeyOrder::insertion).insert(1, "\"extra\":" + extra + ",");
    };
    // The record's own object adds one level, so kJsonMaxDepth - 1 arrays reach exactly the limit
    // and are accepted.
    EXPECT_EQ(fromStream(withExtra(kJsonMaxDepth - 1)), sheet());
    // One more level, and a very large depth, are both refused with tooDeep.
    for (const int depth : {kJsonMaxDepth, 200'000}) {
        try {
            readJson<Sheet>(withExtra(depth));
            ADD_FAILURE() << depth;
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), JsonErrorKind::tooDeep) << depth;
        }
    }
}

TEST(JsonStream, StopsAtAnArrayLongerThanItsLimit) {
    std::string text = encodeRecord(sheet(), JsonKeyOrder::insertion);
    // Three marks fit the limit exactly.
    EXPECT_EQ(readJson<ThreeMarks>(text).marks, sheet().marks);

    // A fourth mark stops the reading where it comes: the broken rest of the
    // text is never reached.
    text = text.substr(0, text.rfind(']')) + R"(, {"time": 4}, {"time": 5}, broken)";
    try {
        readJson<ThreeMarks>(text);
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), JsonErrorKind::tooManyElements);
        // The message ends with the name of the list that overflowed.
        EXPECT_STREQ(error.what(), "A list holds more entries than can be read. (marks)");
    }
}
