#pragma once

// The JSON layer for the files Kestrova writes itself (project documents,
// the recovery manifest, track side files, stored settings).
//
// Parsing takes time linear in the text and refuses documents nested more
// than kJsonMaxDepth deep. Reading is strict: every required key must be present with the right type
// or the whole record fails with a JsonError; unknown keys are ignored; an
// optional key may be absent (or null). A record reads itself from a reader:
//
//   Marker Marker::fromJson(const JsonReader& in) {
//       return Marker{in.required<QUuid>("id"), in.required<double>("time"),
//                     in.optional<QString>("title"),
//                     in.enumeration("style", MarkerStyle::plain)};  // unknown text -> fallback
//   }
//   std::vector<Marker> markers = reader.required<std::vector<Marker>>("markers");
//
// and writes itself with a writer, which leaves absent optionals out:
//
//   Json Marker::toJson() const {
//       return JsonObjectWriter().set("id", id).set("time", time).set("title", title)
//                                .set("style", style).take();
//   }
//
// Whole documents: parseJson / writeJson (or writeCompactJson), or
// decodeRecord<T> / encodeRecord. Project documents and the files that may
// hold millions of entries are read without a document, straight into their
// records, and written through the same field lists (json_record.h).
// The written form is pretty-printed: 2-space indent, " : " between key and
// value, "/" escaped as "\/", keys sorted or in insertion order, dates as
// "yyyy-MM-ddTHH:mm:ssZ", UUIDs upper-case, numbers in shortest round-trip
// form (integral doubles without fraction). Non-finite numbers are refused.
//
// Supported value types: QString, bool, int, int64_t, double, QDateTime,
// QUuid, enumerations with EnumTexts (stored as their texts), std::vector of
// any supported type, and records with fromJson/toJson.

#include "platform/core/enum_text.h"
#include "platform/core/json_text_writer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kestrova::platform {

using Json = nlohmann::ordered_json;

enum class JsonErrorKind {
    invalidSyntax,
    notAnObject,
    missingKey,
    wrongType,
    invalidValue,
    nonFiniteNumber,
    tooDeep,
    tooManyElements,
};

// Documents nested deeper than this (objects and arrays) are refused when read.
inline constexpr int kJsonMaxDepth = 64;

QString jsonErrorMessage(JsonErrorKind kind);

class JsonError : public std::runtime_error {
public:
    // `location` is the key path of the failing value ("segments[2].start").
    JsonError(JsonErrorKind kind, const QString& location);
    JsonErrorKind kind() const { return kind_; }
    const QString& location() const { return location_; }

private:
    JsonErrorKind kind_;
    QString location_;
};

// Key paths of values, as errors name them: a member's key after its
// object's path and a dot ("editState.segments"), an element's index in
// brackets ("segments[2]").
QString jsonChildPath(const QString& path, std::string_view key);
QString jsonIndexPath(const QString& path, size_t index);
// `relative`, the path of a value within the value at `path`, from the root.
QString jsonPathWithin(const QString& path, const QString& relative);

Json parseJson(std::string_view text);
// A document into `out`; throws JsonError (a number that is not finite).
void writeJsonValue(JsonTextWriter& out, const Json& value);
std::string writeJson(const Json& value, JsonKeyOrder order);
// The same text rules on one line, keys in insertion order (stored settings).
std::string writeCompactJson(const Json& value);

// Dates and identities in their stored text form. A date text whose UTC time
// falls outside the years 1 to 9999 reads as no date.
QString jsonDateText(const QDateTime& date);
std::optional<QDateTime> dateFromJsonText(const QString& text);
QString jsonUuidText(const QUuid& id);
std::optional<QUuid> uuidFromJsonText(const QString& text);

class JsonReader;

namespace json_detail {

template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<std::vector<T>> : std::true_type {};
template <typename T>
struct IsList<QList<T>> : std::true_type {};

template <typename T>
concept JsonList = IsList<T>::value;

template <typename T>
concept TextEnum = std::is_enum_v<T> && requires { EnumTexts<T>::table; };

QString decodeString(const Json& value, const QString& path);
bool decodeBool(const Json& value, const QString& path);
int64_t decodeInteger(const Json& value, const QString& path);
int decodeInt(const Json& value, const QString& path);
double decodeDouble(const Json& value, const QString& path);
QDateTime decodeDate(const Json& value, const QString& path);
QUuid decodeUuid(const Json& value, const QString& path);
void requireArray(const Json& value, const QString& path);

}  // namespace json_detail

template <typename T>
T decodeJson(const Json& value, const QString& path);

template <typename T>
Json encodeJson(const T& value);

// A strict view of one JSON object.
class JsonReader {
public:
    // Throws JsonError(notAnObject) when `object` is not an object.
    explicit JsonReader(const Json& object, QString path = {});

    const Json& json() const { return object_; }
    const QString& path() const { return path_; }

    // True when `key` is present with a value other than null.
    bool contains(std::string_view key) const;

    template <typename T>
    T required(std::string_view key) const {
        const Json* value = find(key);
        if (value == nullptr) throw JsonError(JsonErrorKind::missingKey, jsonChildPath(path_, key));
        return decodeJson<T>(*value, jsonChildPath(path_, key));
    }

    template <typename T>
    std::optional<T> optional(std::string_view key) const {
        const Json* value = find(key);
        if (value == nullptr) return std::nullopt;
        return decodeJson<T>(*value, jsonChildPath(path_, key));
    }

    // A required enumeration text; a text that names no case gives `fallback`.
    template <json_detail::TextEnum E>
    E enumeration(std::string_view key, E fallback) const {
        return enumFromText<E>(required<QString>(key)).value_or(fallback);
    }

private:
    // The value under `key`, or null when absent or null.
    const Json* find(std::string_view key) const;

    const Json& object_;
    QString path_;
};

// Builds one JSON object, keys in the order they are set.
class JsonObjectWriter {
public:
    template <typename T>
    JsonObjectWriter& set(std::string_view key, const T& value) {
        object_[std::string(key)] = encodeJson(value);
        return *this;
    }

    template <typename T>
    JsonObjectWriter& set(std::string_view key, const std::optional<T>& value) {
        if (value) set(key, *value);
        return *this;
    }

    JsonObjectWriter& set(std::string_view key, Json value) {
        object_[std::string(key)] = std::move(value);
        return *this;
    }

    Json take() { return std::move(object_); }

private:
    Json object_ = Json::object();
};

template <typename T>
T decodeJson(const Json& value, const QString& path) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, QString>) {
        return decodeString(value, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        return decodeBool(value, path);
    } else if constexpr (std::is_same_v<T, int>) {
        return decodeInt(value, path);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return decodeInteger(value, path);
    } else if constexpr (std::is_same_v<T, double>) {
        return decodeDouble(value, path);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return decodeDate(value, path);
    } else if constexpr (std::is_same_v<T, QUuid>) {
        return decodeUuid(value, path);
    } else if constexpr (TextEnum<T>) {
        const auto decoded = enumFromText<T>(decodeString(value, path));
        if (!decoded) throw JsonError(JsonErrorKind::invalidValue, path);
        return *decoded;
    } else if constexpr (JsonList<T>) {
        requireArray(value, path);
        T result;
        result.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            result.push_back(decodeJson<typename T::value_type>(value[i], jsonIndexPath(path, i)));
        }
        return result;
    } else {
        return T::fromJson(JsonReader(value, path));
    }
}

template <typename T>
Json encodeJson(const T& value) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, QString>) {
        return value.toStdString();
    } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return jsonDateText(value).toStdString();
    } else if constexpr (std::is_same_v<T, QUuid>) {
        return jsonUuidText(value).toStdString();
    } else if constexpr (TextEnum<T>) {
        return enumText(value).toStdString();
    } else if constexpr (JsonList<T>) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(encodeJson(element));
        return array;
    } else if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else {
        return value.toJson();
    }
}

// A whole record from a document's text; throws JsonError.
template <typename T>
T decodeRecord(std::string_view text) {
    return T::fromJson(JsonReader(parseJson(text)));
}

template <typename T>
std::string encodeRecord(const T& record, JsonKeyOrder order) {
    return writeJson(record.toJson(), order);
}

}  // namespace kestrova::platform
