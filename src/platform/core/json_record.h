#pragma once

// Records read from JSON text and written as JSON text through one list of
// their fields. A record lists its fields once, in a static member template
// that names each field's key, where its value lives in the record and how
// it is read:
//
//   struct Marker {
//       QUuid id;
//       double time = 0;
//       std::optional<QString> title;
//       double speed = 1;
//       template <typename Fields>
//       static void jsonFields(Fields& fields);
//   };
//
//   template <typename Fields>
//   void Marker::jsonFields(Fields& fields) {
//       fields.required("id", &Marker::id);
//       fields.required("time", &Marker::time, timeInRange);  // a reading rule
//       fields.optional("title", &Marker::title);
//       fields.defaulted("speed", &Marker::speed, 1.0);
//   }
//   KESTROVA_JSON_FIELDS(Marker)  // in the .cpp, after the list
//
// The record is then read by readJson<Marker>(text) (or from a stream) and
// written by writeJson(marker, order), writeCompactJson(marker) or
// writeJsonValue(writer, marker).
//
// Reading walks the text once and puts each value straight into the field
// it fills, without a document in between, so it takes the record's own
// memory and what the parser holds of one token. It is strict:
// - a required field must be present, not null, with a value of its type;
//   an optional one (a std::optional member) may be absent or null, and is
//   left out when written without a value; a defaulted one takes its
//   fallback when absent or null, and is always written;
// - keys a record does not list are ignored whatever they hold, and a
//   repeated key's last value wins;
// - the first field in the list's order that fails fails the record, with
//   its key path ("editState.segments[2].startTime") and why (JsonError): a
//   value of another type (wrongType; notAnObject where a record is
//   expected), a text that is no date, identity or case of the enumeration
//   (invalidValue), a whole number with a fraction or beyond its type's range
//   (invalidValue);
// - a rule gives the value stored from the value read (or the fallback): it
//   may change it (a range clamp) or refuse it by throwing JsonError (its
//   location is taken as the field's);
// - a list field may be given a JsonListLimit: a longer list stops the
//   reading at once with JsonError(tooManyElements), before it takes more
//   memory.
// Syntax, nesting and number rules are those of json_stream.h.
//
// A field's value lives in a data member (&Record::member) or behind a pair
// of functions (jsonAccess(get, set)) when the record keeps it in another
// form. Field types: bool, int, int64_t, unsigned integers (written only),
// double, QString, QDateTime and QUuid (in their stored text forms, json.h),
// enumerations with EnumTexts (as their texts), std::vector or QList of a
// field type, records with a field list, and JsonAnyObject.

#include "platform/core/enum_text.h"
#include "platform/core/json.h"
#include "platform/core/json_stream.h"
#include "platform/core/json_text_writer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrova::platform {

// The most elements a list field may hold.
struct JsonListLimit {
    size_t elements;
};

// A field kept behind two functions: `get(record)` gives the value to write,
// `set(record, value)` stores the value read (and may refuse it, as a rule).
template <typename Get, typename Set>
struct JsonAccessors {
    Get get;
    Set set;
};

template <typename Get, typename Set>
JsonAccessors<Get, Set> jsonAccess(Get get, Set set) {
    return {std::move(get), std::move(set)};
}

// An object whose members are not read: a field of this type only has to
// hold an object.
struct JsonAnyObject {
    template <typename Fields>
    static void jsonFields(Fields&) {}
};

// The keys of a record's fields, in the list's order.
class JsonFieldKeys {
public:
    template <typename Access, typename... Options>
    void required(std::string_view key, const Access&, const Options&...) {
        keys_.push_back(key);
    }
    template <typename Access, typename... Options>
    void optional(std::string_view key, const Access&, const Options&...) {
        keys_.push_back(key);
    }
    template <typename Access, typename Fallback, typename... Options>
    void defaulted(std::string_view key, const Access&, const Fallback&, const Options&...) {
        keys_.push_back(key);
    }

    // The positions in the list, by key.
    std::vector<size_t> sortedOrder() const;

private:
    std::vector<std::string_view> keys_;
};

template <typename T>
concept JsonRecordType = requires(JsonFieldKeys& keys) { T::jsonFields(keys); };

namespace json_detail {

template <typename T>
struct OptionalValue {};
template <typename T>
struct OptionalValue<std::optional<T>> {
    using type = T;
};

// The value of a field: read through a member or its accessors.
template <typename Record, typename Member>
const Member& get(Member Record::*member, const Record& record) {
    return record.*member;
}
template <typename Record, typename Get, typename Set>
auto get(const JsonAccessors<Get, Set>& access, const Record& record) {
    return access.get(record);
}
template <typename Record, typename Member, typename Value>
void set(Member Record::*member, Record& record, Value&& value) {
    record.*member = std::forward<Value>(value);
}
template <typename Record, typename Get, typename Set, typename Value>
void set(const JsonAccessors<Get, Set>& access, Record& record, Value&& value) {
    access.set(record, std::forward<Value>(value));
}

template <typename Record, typename Access>
using Stored = std::decay_t<decltype(get(std::declval<const Access&>(), std::declval<const Record&>()))>;

// Scalars: the events a type accepts; nullopt refuses the value as invalid,
// an event a type has no function for refuses it as of the wrong type.
std::optional<int64_t> integerOf(const JsonNumber& number);
std::optional<int> intOf(const JsonNumber& number);
std::optional<uint32_t> unsigned32Of(const JsonNumber& number);

template <typename T>
struct Scalar;
template <>
struct Scalar<double> {
    static std::optional<double> fromNumber(const JsonNumber& number) { return number.toDouble(); }
};
template <>
struct Scalar<int64_t> {
    static std::optional<int64_t> fromNumber(const JsonNumber& number) { return integerOf(number); }
};
template <>
struct Scalar<int> {
    static std::optional<int> fromNumber(const JsonNumber& number) { return intOf(number); }
};
template <>
struct Scalar<uint32_t> {
    static std::optional<uint32_t> fromNumber(const JsonNumber& number) { return unsigned32Of(number); }
};
template <>
struct Scalar<bool> {
    static std::optional<bool> fromBool(bool value) { return value; }
};
template <>
struct Scalar<QString> {
    static std::optional<QString> fromString(std::string& text) { return QString::fromStdString(text); }
};
template <>
struct Scalar<QDateTime> {
    static std::optional<QDateTime> fromString(std::string& text) {
        return dateFromJsonText(QString::fromStdString(text));
    }
};
template <>
struct Scalar<QUuid> {
    static std::optional<QUuid> fromString(std::string& text) { return uuidFromJsonText(QString::fromStdString(text)); }
};
template <TextEnum E>
struct Scalar<E> {
    static std::optional<E> fromString(std::string& text) { return enumFromUtf8<E>(text); }
};

}  // namespace json_detail

// Reads one value of type T; after each complete value, take() gives it.
template <typename T>
class JsonValueReader : public JsonStreamValue {
public:
    // The value last read, handed over; throws JsonError, located within
    // this value, when it was refused.
    virtual T take() = 0;
};

template <typename T>
class JsonScalarReader;
template <typename T>
class JsonListReader;
template <typename T>
class JsonRecordReader;

template <typename T>
struct JsonReaderFor {
    using type = JsonScalarReader<T>;
};
template <json_detail::JsonList T>
struct JsonReaderFor<T> {
    using type = JsonListReader<T>;
};
template <JsonRecordType T>
struct JsonReaderFor<T> {
    using type = JsonRecordReader<T>;
};

template <typename T>
class JsonScalarReader final : public JsonValueReader<T> {
    using Scalar = json_detail::Scalar<T>;

public:
    void null() override { refuse(JsonErrorKind::wrongType); }
    void boolean(bool value) override {
        if constexpr (requires { Scalar::fromBool(value); }) {
            accept(Scalar::fromBool(value));
        } else {
            refuse(JsonErrorKind::wrongType);
        }
    }
    void number(const JsonNumber& value) override {
        if constexpr (requires { Scalar::fromNumber(value); }) {
            accept(Scalar::fromNumber(value));
        } else {
            refuse(JsonErrorKind::wrongType);
        }
    }
    void string(std::string& value) override {
        if constexpr (requires { Scalar::fromString(value); }) {
            accept(Scalar::fromString(value));
        } else {
            refuse(JsonErrorKind::wrongType);
        }
    }
    bool startObject() override {
        refuse(JsonErrorKind::wrongType);
        return false;
    }
    bool startArray() override {
        refuse(JsonErrorKind::wrongType);
        return false;
    }

    T take() override {
        if (refusal_) throw JsonError(*refusal_, {});
        return std::move(value_);
    }

private:
    void accept(std::optional<T> value) {
        if (!value) return refuse(JsonErrorKind::invalidValue);
        value_ = std::move(*value);
        refusal_.reset();
    }
    void refuse(JsonErrorKind kind) { refusal_ = kind; }

    T value_{};
    std::optional<JsonErrorKind> refusal_;
};

// A list; the first element refused refuses it, and the elements after it
// are skipped unread.
template <typename T>
class JsonListReader final : public JsonValueReader<T> {
    using Element = typename T::value_type;

public:
    explicit JsonListReader(std::optional<size_t> limit = std::nullopt) : limit_(limit) {}

    void null() override { refuse(); }
    void boolean(bool) override { refuse(); }
    void number(const JsonNumber&) override { refuse(); }
    void string(std::string&) override { refuse(); }
    bool startObject() override {
        refuse();
        return false;
    }
    bool startArray() override {
        items_.clear();
        refusal_.reset();
        return true;
    }
    JsonStreamValue* element() override { return refusal_ ? nullptr : &element_; }
    void itemEnd() override {
        if (refusal_) return;
        if (limit_ && size_t(items_.size()) == *limit_) throw JsonError(JsonErrorKind::tooManyElements, {});
        try {
            Element item = element_.take();
            // Grown as a list grows, but never beyond the limit.
            if (limit_ && items_.size() == items_.capacity()) {
                items_.reserve(qsizetype(std::min(*limit_, std::max<size_t>(2 * size_t(items_.capacity()), 1))));
            }
            items_.push_back(std::move(item));
        } catch (const JsonError& error) {
            refusal_ = JsonError(error.kind(), jsonPathWithin(jsonIndexPath({}, size_t(items_.size())),
                                                              error.location()));
        }
    }

    T take() override {
        if (refusal_) throw *refusal_;
        return std::move(items_);
    }

private:
    void refuse() { refusal_ = JsonError(JsonErrorKind::wrongType, {}); }

    typename JsonReaderFor<Element>::type element_;
    std::optional<size_t> limit_;
    T items_;
    std::optional<JsonError> refusal_;
};

// One field of a record being read: what its key last held, until the
// record is complete.
template <typename Record>
class JsonFieldReader : public JsonStreamValue {
public:
    explicit JsonFieldReader(std::string_view key) : key_(key) {}

    std::string_view key() const { return key_; }
    // Absent, before an object's members are read.
    virtual void clear() = 0;
    // The value given since the key came is complete.
    virtual void complete() = 0;
    // Stores what was read into `record`; throws JsonError located at the
    // field's key.
    virtual void finish(Record& record) = 0;

protected:
    QString keyText() const { return QString::fromUtf8(key_.data(), qsizetype(key_.size())); }

private:
    std::string_view key_;
};

namespace json_detail {

enum class Presence { required, optional, defaulted };

struct Unchanged {
    template <typename T>
    T operator()(T value) const {
        return value;
    }
};

template <typename Option>
constexpr bool isLimit = std::is_same_v<std::decay_t<Option>, JsonListLimit>;

// The rule among a field's options (the value unchanged without one).
inline Unchanged ruleOf() { return {}; }
template <typename Option, typename... Options>
auto ruleOf(const Option& option, const Options&... options) {
    if constexpr (isLimit<Option>) {
        return ruleOf(options...);
    } else {
        return option;
    }
}

// The list limit among a field's options.
template <typename... Options>
std::optional<size_t> limitOf(const Options&... options) {
    std::optional<size_t> limit;
    (
        [&] {
            if constexpr (isLimit<Options>) limit = options.elements;
        }(),
        ...);
    return limit;
}

template <typename Record, typename Access, Presence presence, typename Rule>
class Field final : public JsonFieldReader<Record> {
    using StoredValue = Stored<Record, Access>;
    // What is read: the value inside an optional field's std::optional.
    using Value = typename std::conditional_t<presence == Presence::optional, OptionalValue<StoredValue>,
                                              std::type_identity<StoredValue>>::type;
    using Reader = typename JsonReaderFor<Value>::type;

public:
    Field(std::string_view key, Access access, Rule rule, std::optional<StoredValue> fallback,
          std::optional<size_t> limit)
        : JsonFieldReader<Record>(key),
          access_(std::move(access)),
          rule_(std::move(rule)),
          fallback_(std::move(fallback)),
          reader_(makeReader(limit)) {}

    void null() override { isNull_ = true; }
    void boolean(bool value) override { forward().boolean(value); }
    void number(const JsonNumber& value) override { forward().number(value); }
    void string(std::string& value) override { forward().string(value); }
    bool startObject() override { return forward().startObject(); }
    bool startArray() override { return forward().startArray(); }
    JsonStreamValue* member(std::string_view key) override { return reader_.member(key); }
    JsonStreamValue* element() override { return reader_.element(); }
    void itemEnd() override { reader_.itemEnd(); }
    void end() override { reader_.end(); }

    void clear() override {
        value_.reset();
        refusal_.reset();
    }

    void complete() override {
        clear();
        if (isNull_) return;
        try {
            value_ = reader_.take();
        } catch (const JsonError& error) {
            refusal_ = error;
        }
    }

    void finish(Record& record) override {
        if (refusal_) throw located(*refusal_);
        if (!value_ && presence == Presence::required) throw JsonError(JsonErrorKind::missingKey, this->keyText());
        try {
            if (value_) {
                set(access_, record, rule_(StoredValue(std::move(*value_))));
            } else {
                set(access_, record, rule_(fallback_ ? *fallback_ : StoredValue{}));
            }
        } catch (const JsonError& error) {
            throw located(error);
        }
        value_.reset();
    }

private:
    static Reader makeReader([[maybe_unused]] std::optional<size_t> limit) {
        if constexpr (json_detail::JsonList<Value>) {
            return Reader(limit);
        } else {
            return Reader();
        }
    }

    Reader& forward() {
        isNull_ = false;
        return reader_;
    }

    JsonError located(const JsonError& error) const {
        return JsonError(error.kind(), jsonPathWithin(this->keyText(), error.location()));
    }

    Access access_;
    Rule rule_;
    std::optional<StoredValue> fallback_;
    Reader reader_;
    bool isNull_ = false;
    std::optional<Value> value_;
    std::optional<JsonError> refusal_;
};

}  // namespace json_detail

// Builds the readers of a record's fields from its list.
template <typename Record>
class JsonFieldReaders {
public:
    using Fields = std::vector<std::unique_ptr<JsonFieldReader<Record>>>;

    explicit JsonFieldReaders(Fields& fields) : fields_(fields) {}

    template <typename Access, typename... Options>
    void required(std::string_view key, const Access& access, const Options&... options) {
        add<json_detail::Presence::required>(key, access, std::nullopt, options...);
    }
    template <typename Access, typename... Options>
    void optional(std::string_view key, const Access& access, const Options&... options) {
        add<json_detail::Presence::optional>(key, access, std::nullopt, options...);
    }
    template <typename Access, typename Fallback, typename... Options>
    void defaulted(std::string_view key, const Access& access, const Fallback& fallback, const Options&... options) {
        add<json_detail::Presence::defaulted>(key, access, json_detail::Stored<Record, Access>(fallback), options...);
    }

private:
    template <json_detail::Presence presence, typename Access, typename... Options>
    void add(std::string_view key, const Access& access, std::optional<json_detail::Stored<Record, Access>> fallback,
             const Options&... options) {
        using Rule = decltype(json_detail::ruleOf(options...));
        fields_.push_back(std::make_unique<json_detail::Field<Record, Access, presence, Rule>>(
            key, access, json_detail::ruleOf(options...), std::move(fallback), json_detail::limitOf(options...)));
    }

    Fields& fields_;
};

template <typename Record>
class JsonRecordReader final : public JsonValueReader<Record> {
public:
    JsonRecordReader() {
        JsonFieldReaders<Record> readers(fields_);
        Record::jsonFields(readers);
        for (const auto& field : fields_) byKey_.emplace_back(field->key(), field.get());
        std::sort(byKey_.begin(), byKey_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    void null() override { refused_ = true; }
    void boolean(bool) override { refused_ = true; }
    void number(const JsonNumber&) override { refused_ = true; }
    void string(std::string&) override { refused_ = true; }
    bool startObject() override {
        for (const auto& field : fields_) field->clear();
        refused_ = false;
        return true;
    }
    bool startArray() override {
        refused_ = true;
        return false;
    }
    JsonStreamValue* member(std::string_view key) override {
        const auto found = std::lower_bound(byKey_.begin(), byKey_.end(), key,
                                            [](const auto& entry, std::string_view k) { return entry.first < k; });
        current_ = found != byKey_.end() && found->first == key ? found->second : nullptr;
        return current_;
    }
    void itemEnd() override {
        if (current_) current_->complete();
        current_ = nullptr;
    }

    Record take() override {
        if (refused_) throw JsonError(JsonErrorKind::notAnObject, {});
        Record record{};
        for (const auto& field : fields_) field->finish(record);
        return record;
    }

private:
    std::vector<std::unique_ptr<JsonFieldReader<Record>>> fields_;
    std::vector<std::pair<std::string_view, JsonFieldReader<Record>*>> byKey_;
    JsonFieldReader<Record>* current_ = nullptr;
    bool refused_ = false;
};

// The value of `text` or of `in`, read strictly; throws JsonError.
template <typename T>
T readJson(std::string_view text) {
    typename JsonReaderFor<T>::type reader;
    readJsonStream(text, reader);
    return reader.take();
}

template <typename T>
T readJson(std::istream& in) {
    typename JsonReaderFor<T>::type reader;
    readJsonStream(in, reader);
    return reader.take();
}

// Writing.

template <typename T>
void writeJsonValue(JsonTextWriter& out, const T& value);

// Writes the fields of a record, all of them in the list's order, or the one
// at `only` in the list.
template <typename Record>
class JsonFieldWriter {
public:
    JsonFieldWriter(JsonTextWriter& out, const Record& record, std::optional<size_t> only)
        : out_(out), record_(record), only_(only) {}

    template <typename Access, typename... Options>
    void required(std::string_view key, const Access& access, const Options&...) {
        if (selected()) write(key, json_detail::get(access, record_));
    }
    template <typename Access, typename... Options>
    void optional(std::string_view key, const Access& access, const Options&...) {
        if (!selected()) return;
        const auto& value = json_detail::get(access, record_);
        if (value) write(key, *value);
    }
    template <typename Access, typename Fallback, typename... Options>
    void defaulted(std::string_view key, const Access& access, const Fallback&, const Options&...) {
        if (selected()) write(key, json_detail::get(access, record_));
    }

private:
    bool selected() { return !only_ || position_++ == *only_; }

    template <typename T>
    void write(std::string_view key, const T& value) {
        out_.key(key);
        writeJsonValue(out_, value);
    }

    JsonTextWriter& out_;
    const Record& record_;
    std::optional<size_t> only_;
    size_t position_ = 0;
};

namespace json_detail {

template <typename Record>
const std::vector<size_t>& sortedFieldOrder() {
    static const std::vector<size_t> order = [] {
        JsonFieldKeys keys;
        Record::jsonFields(keys);
        return keys.sortedOrder();
    }();
    return order;
}

void writeUtf8(JsonTextWriter& out, const QString& text);

}  // namespace json_detail

template <typename T>
void writeJsonValue(JsonTextWriter& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out.boolean(value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        out.integer(value);
    } else if constexpr (std::is_integral_v<T>) {
        out.unsignedInteger(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        out.number(value);
    } else if constexpr (std::is_same_v<T, QString>) {
        json_detail::writeUtf8(out, value);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        json_detail::writeUtf8(out, jsonDateText(value));
    } else if constexpr (std::is_same_v<T, QUuid>) {
        json_detail::writeUtf8(out, jsonUuidText(value));
    } else if constexpr (json_detail::TextEnum<T>) {
        out.string(enumUtf8(value));
    } else if constexpr (json_detail::JsonList<T>) {
        out.startArray();
        for (const auto& element : value) writeJsonValue(out, element);
        out.endArray();
    } else {
        static_assert(JsonRecordType<T>, "not a type JSON fields can hold");
        out.startObject();
        if (out.keyOrder() == JsonKeyOrder::insertion) {
            JsonFieldWriter<T> fields(out, value, std::nullopt);
            T::jsonFields(fields);
        } else {
            for (const size_t position : json_detail::sortedFieldOrder<T>()) {
                JsonFieldWriter<T> field(out, value, position);
                T::jsonFields(field);
            }
        }
        out.endObject();
    }
}

// The text of a value: pretty-printed, or compact with keys in the order
// they are listed. Throws JsonError(nonFiniteNumber).
template <typename T>
std::string writeJson(const T& value, JsonKeyOrder order) {
    JsonTextWriter out(JsonLayout::pretty, order);
    writeJsonValue(out, value);
    return out.take();
}

template <typename T>
std::string writeCompactJson(const T& value) {
    JsonTextWriter out(JsonLayout::compact, JsonKeyOrder::insertion);
    writeJsonValue(out, value);
    return out.take();
}

}  // namespace kestrova::platform

// Instantiates the field list of `Record` for reading and writing, so that
// other files can read and write it through its header's declaration.
#define KESTROVA_JSON_FIELDS(Record)                                                                   \
    template void Record::jsonFields(::kestrova::platform::JsonFieldKeys&);                           \
    template void Record::jsonFields(::kestrova::platform::JsonFieldReaders<Record>&);                \
    template void Record::jsonFields(::kestrova::platform::JsonFieldWriter<Record>&);
