#pragma once

// Reading a record straight from JSON text, without a document in between:
// for files that may hold millions of entries (the track side files). The
// text is walked once and each value goes into the reader of the field it
// fills, so that reading takes the record's own memory and what the parser
// holds of one token.
//
// The reading rules are JsonReader's (json.h): a required key must be present
// with the right type, an optional key may be absent or null, keys a reader
// does not name are ignored whatever they hold, a repeated key's last value
// wins, and the text must be valid JSON nested at most kJsonMaxDepth deep.
// An array field may be given a length limit: an array longer than that stops
// the reading at once with JsonError(tooManyElements). Errors name the key of
// the failing field, not its whole path.
//
// A record's reader lists its fields and builds the record from them:
//
//   class PointReader final : public JsonStreamRecord<Point> {
//   public:
//       PointReader() : JsonStreamRecord({&x_, &y_, &shade_}) {}
//       Point record() override { return Point{x_.required(), y_.required(), shade_.optional()}; }
//   private:
//       JsonStreamNumber x_{"x"};
//       JsonStreamNumber y_{"y"};
//       JsonStreamEnum<Shade> shade_{"shade"};
//   };
//
//   PointReader reader;
//   const Point point = readJsonRecord(text, reader);
//
// A reader is used on one thread, for one text at a time.

#include "platform/core/enum_text.h"
#include "platform/core/json.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::platform {

// Where one JSON value goes while the text is read. A value arrives as one
// scalar call, or as startObject/startArray followed by its content: for
// each member or element, member() or element() says where its value goes,
// and itemEnd() follows once that value is complete.
class JsonStreamValue {
public:
    virtual ~JsonStreamValue() = default;

    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void number(double value) = 0;
    virtual void string(std::string& value) = 0;
    // True when this value reads the container's content; false skips it.
    virtual bool startObject() = 0;
    virtual bool startArray() = 0;

    // Where the value of member `key`, or of the next element, goes; null
    // ignores it.
    virtual JsonStreamValue* member(std::string_view key);
    virtual JsonStreamValue* element();
    virtual void itemEnd();
};

// A field of a record under its key: absent until its key comes, then read,
// or refused when its value has not the type or form the field takes. Each
// occurrence of the key replaces what an earlier one left. By default a
// field refuses every value but null (absent).
class JsonStreamField : public JsonStreamValue {
public:
    explicit JsonStreamField(std::string_view key) : key_(key) {}

    std::string_view key() const { return key_; }
    // Absent again, before the record's content is read.
    void clear() { state_ = State::absent; }

    void null() override { clear(); }
    void boolean(bool) override { refuse(JsonErrorKind::wrongType); }
    void number(double) override { refuse(JsonErrorKind::wrongType); }
    void string(std::string&) override { refuse(JsonErrorKind::wrongType); }
    bool startObject() override;
    bool startArray() override;

protected:
    void accept() { state_ = State::read; }
    void refuse(JsonErrorKind kind);
    bool isRefused() const { return state_ == State::refused; }
    // Whether a value was read; throws JsonError when the value was refused,
    // or when it is absent from a required field.
    bool check(bool required) const;

private:
    enum class State { absent, read, refused };

    std::string_view key_;
    State state_ = State::absent;
    JsonErrorKind refusal_ = JsonErrorKind::wrongType;
};

// A field holding one value of type T once read.
template <typename T>
class JsonStreamScalar : public JsonStreamField {
public:
    using JsonStreamField::JsonStreamField;

    T required() const {
        check(true);
        return value_;
    }
    std::optional<T> optional() const {
        if (!check(false)) return std::nullopt;
        return value_;
    }

protected:
    void accept(T value) {
        value_ = std::move(value);
        JsonStreamField::accept();
    }

private:
    T value_{};
};

// Any JSON number.
class JsonStreamNumber final : public JsonStreamScalar<double> {
public:
    using JsonStreamScalar::JsonStreamScalar;
    void number(double value) override { accept(value); }
};

class JsonStreamBool final : public JsonStreamScalar<bool> {
public:
    using JsonStreamScalar::JsonStreamScalar;
    void boolean(bool value) override { accept(value); }
};

class JsonStreamString final : public JsonStreamScalar<QString> {
public:
    using JsonStreamScalar::JsonStreamScalar;
    void string(std::string& value) override { accept(QString::fromStdString(value)); }
};

// A UUID in its stored text form; another text is refused (invalidValue).
class JsonStreamUuid final : public JsonStreamScalar<QUuid> {
public:
    using JsonStreamScalar::JsonStreamScalar;
    void string(std::string& value) override;
};

// An enumeration stored as its text; a text naming no case is refused
// (invalidValue).
template <json_detail::TextEnum E>
class JsonStreamEnum final : public JsonStreamScalar<E> {
public:
    using JsonStreamScalar<E>::JsonStreamScalar;
    void string(std::string& value) override {
        if (const auto decoded = enumFromUtf8<E>(value)) {
            this->accept(*decoded);
        } else {
            this->refuse(JsonErrorKind::invalidValue);
        }
    }
};

// A field whose value is an array of records, each read by `Reader` (a
// JsonStreamRecord). A null element is refused as missing. With a limit, a
// longer array stops the reading (JsonError tooManyElements).
template <typename Reader>
class JsonStreamArray final : public JsonStreamField {
public:
    using Item = decltype(std::declval<Reader&>().required());

    explicit JsonStreamArray(std::string_view key, std::optional<size_t> limit = std::nullopt)
        : JsonStreamField(key), limit_(limit) {}

    // The elements, handed over.
    std::vector<Item> required() {
        check(true);
        return std::move(items_);
    }

    bool startArray() override {
        items_.clear();
        accept();
        return true;
    }
    JsonStreamValue* element() override {
        if (isRefused()) return nullptr;  // the rest is skipped
        element_.clear();
        return &element_;
    }
    void itemEnd() override {
        if (isRefused()) return;
        if (limit_ && items_.size() == *limit_) throw JsonError(JsonErrorKind::tooManyElements, keyText());
        // Grown as a vector grows, but never beyond the limit.
        if (limit_ && items_.size() == items_.capacity()) {
            items_.reserve(std::min(*limit_, std::max<size_t>(2 * items_.capacity(), 1)));
        }
        try {
            items_.push_back(element_.required());
        } catch (const JsonError& error) {
            refuse(error.kind());
        }
    }

private:
    QString keyText() const { return QString::fromUtf8(key().data(), qsizetype(key().size())); }

    Reader element_;
    std::optional<size_t> limit_;
    std::vector<Item> items_;
};

// An array of strings, as a list.
class JsonStreamStringList final : public JsonStreamField {
public:
    using JsonStreamField::JsonStreamField;

    QStringList required() const {
        check(true);
        return items_;
    }

    bool startArray() override;
    JsonStreamValue* element() override;
    void itemEnd() override;

private:
    JsonStreamString element_{""};
    QStringList items_;
};

// The fields of one object, read from its members; a value that is not an
// object is refused (notAnObject).
class JsonStreamObject : public JsonStreamField {
public:
    explicit JsonStreamObject(std::initializer_list<JsonStreamField*> fields, std::string_view key = {})
        : JsonStreamField(key), fields_(fields) {}

    void boolean(bool) override { refuse(JsonErrorKind::notAnObject); }
    void number(double) override { refuse(JsonErrorKind::notAnObject); }
    void string(std::string&) override { refuse(JsonErrorKind::notAnObject); }
    bool startObject() override;
    bool startArray() override;
    JsonStreamValue* member(std::string_view key) override;

private:
    std::vector<JsonStreamField*> fields_;
};

// The reader of one kind of record.
template <typename Record>
class JsonStreamRecord : public JsonStreamObject {
public:
    using JsonStreamObject::JsonStreamObject;

    // The record from the fields read; throws JsonError.
    virtual Record record() = 0;

    // The record of the object read; throws JsonError.
    Record required() {
        check(true);
        return record();
    }
};

// Reads the whole of `text` (or of `in`) into `root`. Throws JsonError: for
// text that is not valid JSON, is nested too deep or holds a number beyond a
// double's range, and for a field's length limit. What the stream buffer of
// `in` throws (a read failure) passes through.
void readJsonStream(std::string_view text, JsonStreamValue& root);
void readJsonStream(std::istream& in, JsonStreamValue& root);

// The record of a whole document; throws JsonError.
template <typename Input, typename Record>
Record readJsonRecord(Input&& input, JsonStreamRecord<Record>& reader) {
    readJsonStream(std::forward<Input>(input), reader);
    return reader.required();
}

}  // namespace kestrova::platform
