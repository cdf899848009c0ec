#include "platform/core/json.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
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
    return {};
}

namespace {
std::string errorText(JsonErrorKind kind, const QString& location) {
    QString text = jsonErrorMessage(kind);
    if (!location.isEmpty()) text += QStringLiteral(" (%1)").arg(location);
    return text.toStdString();
}
}  // namespace

JsonError::JsonError(JsonErrorKind kind, const QString& location)
    : std::runtime_error(errorText(kind, location)), kind_(kind) {}

// Parsing text into a document.

namespace {

// Builds a document from the parser's events. Members are appended to their
// object directly, with a hash of the keys already seen to find a repeated key
// (the last value wins), so that parsing stays linear in the input however
// many keys an object has. Nesting deeper than kJsonMaxDepth stops the parse;
// a syntax error or a number beyond a double's range names where it stopped.
class DocumentBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return add(nullptr) != nullptr; }
    bool boolean(bool value) { return add(value) != nullptr; }
    bool number_integer(number_integer_t value) { return add(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return add(value) != nullptr; }
    bool number_float(number_float_t value, const string_t&) { return add(value) != nullptr; }
    bool string(string_t& value) { return add(std::move(value)) != nullptr; }
    bool binary(binary_t&) { return false; }  // never produced from text
    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(string_t& name) {
        key_ = std::move(name);
        keyPending_ = true;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        constexpr int numberOverflow = 406;  // a number beyond the range of a double
        return fail(error.id == numberOverflow ? JsonErrorKind::nonFiniteNumber : JsonErrorKind::invalidSyntax);
    }

    // Why the parse stopped, and where.
    JsonError error() const { return JsonError(errorKind_, errorLocation_); }
    Json take() { return std::move(root_); }

private:
    struct Container {
        Json* value;
        std::string key;                                      // its key in the parent object
        std::unordered_map<std::string, size_t> memberIndex;  // objects only
    };

    // The first failure ends the parse. Too deep a document is not placed:
    // its path would be as long as the nesting.
    bool fail(JsonErrorKind kind) {
        errorKind_ = kind;
        if (kind != JsonErrorKind::tooDeep) errorLocation_ = location();
        return false;
    }

    // The key path of the value being read: its container's path, then its
    // key (once read) or its index.
    QString location() const {
        QString path;
        for (size_t i = 0; i < open_.size(); ++i) {
            if (i > 0) {
                const Json& parent = *open_[i - 1].value;
                path = parent.is_array() ? json_detail::indexPath(path, parent.size() - 1)
                                         : json_detail::childPath(path, open_[i].key);
            }
        }
        if (open_.empty()) return path;
        const Json& inner = *open_.back().value;
        if (inner.is_array()) return json_detail::indexPath(path, inner.size());
        return keyPending_ ? json_detail::childPath(path, key_) : path;
    }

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
        keyPending_ = false;
        auto& members = parent.value->get_ref<Json::object_t&>();
        const auto [found, isNew] = parent.memberIndex.try_emplace(key_, members.size());
        if (!isNew) {
            Json& member = std::next(members.begin(), std::ptrdiff_t(found->second))->second;
            member = std::move(value);
            return &member;
        }
        members.emplace_back(std::move(key_), std::move(value));
        return &members.back().second;
    }

    bool open(Json container) {
        if (open_.size() >= size_t(kJsonMaxDepth)) return fail(JsonErrorKind::tooDeep);
        std::string key = open_.empty() || open_.back().value->is_array() ? std::string() : key_;
        // The parent cannot grow while this container is open, so the
        // pointer stays valid until it closes.
        open_.push_back(Container{add(std::move(container)), std::move(key), {}});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    Json root_;
    std::vector<Container> open_;
    std::string key_;
    bool keyPending_ = false;
    JsonErrorKind errorKind_ = JsonErrorKind::invalidSyntax;
    QString errorLocation_;
};

}  // namespace

Json parseJson(std::string_view text) {
    DocumentBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) throw builder.error();
    return builder.take();
}

QString jsonDateText(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

std::optional<QDateTime> dateFromJsonText(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:?\d{2})$)"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODate).toUTC();
    // Only dates that the written form can hold again: a UTC year of 1 to 9999.
    if (!date.isValid() || date.date().year() < 1 || date.date().year() > 9999) return std::nullopt;
    return date;
}

QString jsonUuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromJsonText(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    return QUuid::fromString(text);
}

// Reading typed values out of a document, with the path of each value for
// error messages.

namespace json_detail {

QString childPath(const QString& path, std::string_view key) {
    const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
    return path.isEmpty() ? name : path + u'.' + name;
}

QString indexPath(const QString& path, size_t index) {
    return path + QStringLiteral("[%1]").arg(index);
}

QString decodeString(const Json& value, const QString& path) {
    if (!value.is_string()) throw JsonError(JsonErrorKind::wrongType, path);
    return QString::fromStdString(value.get_ref<const std::string&>());
}

bool decodeBool(const Json& value, const QString& path) {
    if (!value.is_boolean()) throw JsonError(JsonErrorKind::wrongType, path);
    return value.get<bool>();
}

int64_t decodeInteger(const Json& value, const QString& path) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<uint64_t>();
        if (unsignedValue > uint64_t(INT64_MAX)) throw JsonError(JsonErrorKind::invalidValue, path);
        return int64_t(unsignedValue);
    }
    if (value.is_number_float()) {
        // A whole number written with a fraction ("3.0") still reads as an integer.
        const double number = value.get<double>();
        if (std::trunc(number) == number && number >= -9.2233720368547758e18 && number < 9.2233720368547758e18) {
            return int64_t(number);
        }
        throw JsonError(JsonErrorKind::invalidValue, path);
    }
    throw JsonError(JsonErrorKind::wrongType, path);
}

int decodeInt(const Json& value, const QString& path) {
    const int64_t number = decodeInteger(value, path);
    if (number < INT32_MIN || number > INT32_MAX) throw JsonError(JsonErrorKind::invalidValue, path);
    return int(number);
}

double decodeDouble(const Json& value, const QString& path) {
    if (!value.is_number()) throw JsonError(JsonErrorKind::wrongType, path);
    return value.get<double>();
}

QDateTime decodeDate(const Json& value, const QString& path) {
    const auto date = dateFromJsonText(decodeString(value, path));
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

JsonReader::JsonReader(const Json& object, QString path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) throw JsonError(JsonErrorKind::notAnObject, path_);
}

const Json* JsonReader::find(std::string_view key) const {
    const auto found = object_.find(std::string(key));
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
}

bool JsonReader::contains(std::string_view key) const {
    return find(key) != nullptr;
}

// Writing a document back as text.

namespace {

void appendString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

template <typename Number>
void appendChars(std::string& out, Number number) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

void appendDouble(std::string& out, double number) {
    if (!std::isfinite(number)) throw JsonError(JsonErrorKind::nonFiniteNumber, {});
    // The shortest digits that read back to the same double: whole numbers
    // below 2^53 without a fraction, magnitudes from 0.0001 up to 2^53 in
    // positional form, anything else with an exponent ("1e-05", "1e+20").
    const double magnitude = std::fabs(number);
    char buffer[40];
    std::to_chars_result result{};
    if (std::trunc(number) == number && magnitude < 9007199254740992.0) {
        // "-0" would read back as the integer 0: the sign needs a fraction.
        if (number == 0 && std::signbit(number)) {
            out += "-0.0";
            return;
        }
        result = std::to_chars(buffer, buffer + sizeof buffer, int64_t(number));
    } else if (magnitude >= 1e-4 && magnitude < 9007199254740992.0) {
        result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    }
    out.append(buffer, result.ptr);
}

enum class Style { pretty, compact };

// A new line indented to `depth` in the pretty form; nothing in the compact one.
void appendBreak(std::string& out, int depth, Style style) {
    if (style == Style::compact) return;
    out += '\n';
    out.append(size_t(depth) * 2, ' ');
}

void appendValue(std::string& out, const Json& value, JsonKeyOrder order, Style style, int depth) {
    switch (value.type()) {
    case Json::value_t::null: out += "null"; return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer: appendChars(out, value.get<int64_t>()); return;
    case Json::value_t::number_unsigned: appendChars(out, value.get<uint64_t>()); return;
    case Json::value_t::number_float: appendDouble(out, value.get<double>()); return;
    case Json::value_t::string: appendString(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::array: {
        out += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ',';
            appendBreak(out, depth + 1, style);
            appendValue(out, value[i], order, style, depth + 1);
        }
        if (value.empty() && style == Style::pretty) out += '\n';  // "[\n\n]", as the pretty form has it
        appendBreak(out, depth, style);
        out += ']';
        return;
    }
    case Json::value_t::object: {
        const auto& object = value.get_ref<const Json::object_t&>();
        std::vector<const Json::object_t::value_type*> members;
        members.reserve(object.size());
        for (const auto& member : object) members.push_back(&member);
        if (order == JsonKeyOrder::sorted) {
            std::sort(members.begin(), members.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
        }
        out += '{';
        for (size_t i = 0; i < members.size(); ++i) {
            if (i > 0) out += ',';
            appendBreak(out, depth + 1, style);
            appendString(out, members[i]->first);
            out += style == Style::pretty ? " : " : ":";
            appendValue(out, members[i]->second, order, style, depth + 1);
        }
        if (members.empty() && style == Style::pretty) out += '\n';
        appendBreak(out, depth, style);
        out += '}';
        return;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: throw JsonError(JsonErrorKind::invalidValue, {});
    }
}

}  // namespace

std::string writeJson(const Json& value, JsonKeyOrder order) {
    std::string out;
    appendValue(out, value, order, Style::pretty, 0);
    return out;
}

std::string writeCompactJson(const Json& value) {
    std::string out;
    appendValue(out, value, JsonKeyOrder::insertion, Style::compact, 0);
    return out;
}

}  // namespace kestrova::platform
