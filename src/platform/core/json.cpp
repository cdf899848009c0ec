/*
 * Turns JSON text into an ordered document and back, and reads typed values out of a document with
 * the key path of each value for its errors. parseJson feeds the events of readJsonStream to a
 * DocumentReader, which builds the tree in place. The json_detail decoders and JsonReader check
 * each value's type and range and throw JsonError naming where it failed. writeJsonValue walks a
 * document into a JsonTextWriter, sorting object keys when the writer asks for sorted order. Dates
 * and UUIDs have one fixed text form each, checked by a pattern before Qt parses them.
 */
#include "platform/core/json.h"

#include "platform/core/json_stream.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kestrova::platform {

QString jsonErrorMessage(JsonErrorKind kind) {
    switch (kind) {
    case JsonErrorKind::invalidSyntax: return QStringLiteral("The data is not valid JSON.");
    case JsonErrorKind::notAnObject: return QStringLiteral("Expected a JSON object.");
    case JsonErrorKind::missingKey: return QStringLiteral("A required key is missing.");
    case JsonErrorKind::wrongType: return QStringLiteral("A value has the wrong type.");
    case JsonErrorKind::invalidValue: return QStringLiteral("A value is not valid.");
    case JsonErrorKind::nonFiniteNumber: return QStringLiteral("A number is not finite.");
    case JsonErrorKind::tooDeep: return QStringLiteral("The data is nested more than 64 levels deep.");
    case JsonErrorKind::tooManyElements: return QStringLiteral("A list holds more entries than can be read.");
    }
    // A value outside the enumeration gives an empty text.
    return {};
}

namespace {
// The location follows in parentheses: wrongType at "segments[2]" gives "A value has the wrong
// type. (segments[2])".
std::string errorText(JsonErrorKind kind, const QString& location) {
    QString text = jsonErrorMessage(kind);
    if (!location.isEmpty()) text += QStringLiteral(" (%1)").arg(location);
    return text.toStdString();
}
}  // namespace

JsonError::JsonError(JsonErrorKind kind, const QString& location)
    : std::runtime_error(errorText(kind, location)), kind_(kind), location_(location) {}

// The root's path is empty, so its members carry no leading dot: ("", "editState") gives
// "editState", and ("editState", "segments") gives "editState.segments".
QString jsonChildPath(const QString& path, std::string_view key) {
    const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
    return path.isEmpty() ? name : path + u'.' + name;
}

// ("segments", 2) gives "segments[2]"; an empty path gives "[2]", a path relative to a list.
QString jsonIndexPath(const QString& path, size_t index) {
    return path + QStringLiteral("[%1]").arg(index);
}

QString jsonPathWithin(const QString& path, const QString& relative) {
    // A relative path starts with an index or with a key; a key is never
    // written with a bracket first.
    if (relative.isEmpty()) return path;
    // ("segments", "[2].start") gives "segments[2].start", ("segments", "start") gives
    // "segments.start", and ("", "start") gives "start".
    if (path.isEmpty() || relative.startsWith(u'[')) return path + relative;
    return path + u'.' + relative;
}

// Parsing text into a document.

namespace {

// Builds a document from the events of its text. Members are appended to
// their object directly, with a hash of the keys already seen to find a
// repeated key (the last value wins, in the place of the first), so that
// reading stays linear in the text however many keys an object has.
class DocumentReader final : public JsonStreamValue {
public:
    void null() override { add(nullptr); }
    void boolean(bool value) override { add(value); }
    void number(const JsonNumber& value) override {
        switch (value.kind) {
        case JsonNumber::Kind::integer: add(value.integer); return;
        case JsonNumber::Kind::unsignedInteger: add(value.unsignedInteger); return;
        case JsonNumber::Kind::floating: add(value.floating); return;
        }
    }
    // The text is moved out of the event's string rather than copied into the tree.
    void string(std::string& value) override { add(std::move(value)); }
    bool startObject() override { return open(Json::object()); }
    bool startArray() override { return open(Json::array()); }
    // The key is kept until the member's value arrives and is consumed by add.
    JsonStreamValue* member(std::string_view key) override {
        key_ = key;
        return this;
    }
    JsonStreamValue* element() override { return this; }
    void end() override { open_.pop_back(); }

    Json take() { return std::move(root_); }

private:
    // The value points into the tree; memberIndex maps each key to its position in the ordered
    // object.
    struct Container {
        Json* value;
        std::unordered_map<std::string, size_t> memberIndex;  // objects only
    };

    // Places a value in the innermost open container (or as the root) and
    // returns where it now lives.
    Json* add(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Container& parent = open_.back();
        if (parent.value->is_array()) {
            auto& array = parent.value->get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& members = parent.value->get_ref<Json::object_t&>();
        // A new key is recorded at the position it is about to take. For keys a, b, a: a gets 0, b
        // gets 1, and the second a finds 0 and replaces that value, giving {a: second value, b}.
        const auto [found, isNew] = parent.memberIndex.try_emplace(key_, members.size());
        if (!isNew) {
            // The ordered object keeps its members in a vector, so stepping to a position is
            // constant time.
            Json& member = std::next(members.begin(), std::ptrdiff_t(found->second))->second;
            member = std::move(value);
            return &member;
        }
        members.emplace_back(std::move(key_), std::move(value));
        return &members.back().second;
    }

    bool open(Json container) {
        // The parent cannot grow while this container is open, so the
        // pointer stays valid until it closes.
        open_.push_back(Container{add(std::move(container)), {}});
        return true;
    }

    // Stays null until the first value arrives; take hands it over.
    Json root_;
    // The containers still open, innermost last; end pops one.
    std::vector<Container> open_;
    std::string key_;
};

}  // namespace

Json parseJson(std::string_view text) {
    DocumentReader document;
    readJsonStream(text, document);
    return document.take();
}

// Converted to UTC so the text always ends in Z; milliseconds are dropped, so 14:30:05.250 at
// +02:00 is written as 12:30:05Z.
QString jsonDateText(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

std::optional<QDateTime> dateFromJsonText(const QString& text) {
    // Only whole seconds with Z, ±hh:mm or ±hhmm pass; other forms Qt's ISO parser would take are
    // refused here first.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:?\d{2})$)"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    // The year is checked after conversion to UTC: "9999-12-31T23:30:00-01:00" falls in year 10000
    // and reads as no date.
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate).toUTC();
    // Only dates that the written form can hold again: a UTC year of 1 to 9999.
    if (!date.isValid() || date.date().year() < 1 || date.date().year() > 9999) return std::nullopt;
    return date;
}

QString jsonUuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromJsonText(const QString& text) {
    // Only the bare 8-4-4-4-12 hexadecimal form passes, in either case; braced forms are refused.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    return QUuid::fromString(text);
}

// Reading typed values out of a document, with the path of each value for
// error messages.

namespace json_detail {

QString decodeString(const Json& value, const QString& path) {
    if (!value.is_string()) throw JsonError(JsonErrorKind::wrongType, path);
    return QString::fromStdString(value.get_ref<const std::string&>());
}

bool decodeBool(const Json& value, const QString& path) {
    if (!value.is_boolean()) throw JsonError(JsonErrorKind::wrongType, path);
    return value.get<bool>();
}

int64_t decodeInteger(const Json& value, const QString& path) {
    // Unsigned values also count as integers in the library, so they are excluded here and
    // range-checked next.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<uint64_t>();
        // 9223372036854775808 and above are refused rather than wrapped to a negative number.
        if (unsignedValue > uint64_t(INT64_MAX)) throw JsonError(JsonErrorKind::invalidValue, path);
        return int64_t(unsignedValue);
    }
    if (value.is_number_float()) {
        // A whole number written with a fraction ("3.0") still reads as an integer.
        const double number = value.get<double>();
        // The bounds are -2^63, which fits, and 2^63, which does not. 3.0 gives 3, 3.5 is invalid,
        // NaN fails the trunc comparison and infinity fails the bounds.
        if (std::trunc(number) == number && number >= -9.2233720368547758e18 && number < 9.2233720368547758e18) {
            return int64_t(number);
        }
        throw JsonError(JsonErrorKind::invalidValue, path);
    }
    throw JsonError(JsonErrorKind::wrongType, path);
}

int decodeInt(const Json& value, const QString& path) {
    const int64_t number = decodeInteger(value, path);
    // 3000000000 passes decodeInteger but is refused here as invalidValue; a non-number is still
    // wrongType.
    if (number < INT32_MIN || number > INT32_MAX) throw JsonError(JsonErrorKind::invalidValue, path);
    return int(number);
}

double decodeDouble(const Json& value, const QString& path) {
    if (!value.is_number()) throw JsonError(JsonErrorKind::wrongType, path);
    // Every number kind is accepted; integers beyond 2^53 may lose precision in the conversion.
    return value.get<double>();
}

QDateTime decodeDate(const Json& value, const QString& path) {
    const auto date = dateFromJsonText(decodeString(value, path));
    // A non-string is wrongType from decodeString; a string in another form is invalidValue.
    if (!date) throw JsonError(JsonErrorKind::invalidValue, path);
    return *date;
}

QUuid decodeUuid(const Json& value, const QString& path) {
    const auto id = uuidFromJsonText(decodeString(value, path));
    if (!id) throw JsonError(JsonErrorKind::invalidValue, path);
    return *id;
}

void requireArray(const Json& value, const QString& path) {
    if (!value.is_array()) throw JsonError(JsonErrorKind::wrongType, path);
}

}  // namespace json_detail

// object_ is a reference, so the document must outlive the reader.
JsonReader::JsonReader(const Json& object, QString path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) throw JsonError(JsonErrorKind::notAnObject, path_);
}

const Json* JsonReader::find(std::string_view key) const {
    const auto found = object_.find(std::string(key));
    // Null counts as absent: an optional key holding null reads as none, and a required one fails
    // as missingKey.
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
}

bool JsonReader::contains(std::string_view key) const {
    return find(key) != nullptr;
}

// Writing a document back as text.

void writeJsonValue(JsonTextWriter& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: out.null(); return;
    case Json::value_t::boolean: out.boolean(value.get<bool>()); return;
    case Json::value_t::number_integer: out.integer(value.get<int64_t>()); return;
    case Json::value_t::number_unsigned: out.unsignedInteger(value.get<uint64_t>()); return;
    case Json::value_t::number_float: out.number(value.get<double>()); return;
    case Json::value_t::string: out.string(value.get_ref<const std::string&>()); return;
    case Json::value_t::array:
        out.startArray();
        for (const Json& element : value) writeJsonValue(out, element);
        out.endArray();
        return;
    case Json::value_t::object: {
        const auto& object = value.get_ref<const Json::object_t&>();
        // Pointers are collected so that sorted order needs no copy of the members; otherwise
        // insertion order is kept.
        std::vector<const Json::object_t::value_type*> members;
        members.reserve(object.size());
        for (const auto& member : object) members.push_back(&member);
        if (out.keyOrder() == JsonKeyOrder::sorted) {
            // Keys compare as std::string, byte by byte.
            std::sort(members.begin(), members.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
        }
        out.startObject();
        for (const auto* member : members) {
            out.key(member->first);
            writeJsonValue(out, member->second);
        }
        out.endObject();
        return;
    }
    case Json::value_t::binary:
    // These kinds have no text form and fail with an empty location.
    case Json::value_t::discarded: throw JsonError(JsonErrorKind::invalidValue, {});
    }
}

std::string writeJson(const Json& value, JsonKeyOrder order) {
    JsonTextWriter out(JsonLayout::pretty, order);
    writeJsonValue(out, value);
    return out.take();
}

std::string writeCompactJson(const Json& value) {
    JsonTextWriter out(JsonLayout::compact, JsonKeyOrder::insertion);
    writeJsonValue(out, value);
    return out.take();
}

}  // namespace kestrova::platform
