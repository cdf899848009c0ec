#include "platform/core/json_stream.h"

#include <istream>
#include <vector>

namespace kestrova::platform {

double JsonNumber::toDouble() const {
    switch (kind) {
    case Kind::integer: return double(integer);
    case Kind::unsignedInteger: return double(unsignedInteger);
    case Kind::floating: return floating;
    }
    return floating;
}

JsonStreamValue* JsonStreamValue::member(std::string_view) { return nullptr; }
JsonStreamValue* JsonStreamValue::element() { return nullptr; }
void JsonStreamValue::itemEnd() {}
void JsonStreamValue::end() {}

namespace {

// Hands the parser's events to the values being read. The containers open
// around the current value are kept with the value reading each (none when
// its content is skipped) and what names the place of a failure: the key
// each sits under in its parent object, and for a list the count of its
// elements begun.
class StreamHandler {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit StreamHandler(JsonStreamValue& root) : root_(root) {}

    bool null() {
        if (JsonStreamValue* value = begin()) value->null();
        return itemDone();
    }
    bool boolean(bool flag) {
        if (JsonStreamValue* value = begin()) value->boolean(flag);
        return itemDone();
    }
    bool number_integer(number_integer_t number) {
        return numberValue(JsonNumber{JsonNumber::Kind::integer, number, 0, 0});
    }
    bool number_unsigned(number_unsigned_t number) {
        return numberValue(JsonNumber{JsonNumber::Kind::unsignedInteger, 0, number, 0});
    }
    bool number_float(number_float_t number, const string_t&) {
        return numberValue(JsonNumber{JsonNumber::Kind::floating, 0, 0, number});
    }
    bool string(string_t& text) {
        if (JsonStreamValue* value = begin()) value->string(text);
        return itemDone();
    }
    bool binary(binary_t&) { return false; }  // never produced from text
    bool start_object(std::size_t) { return open(false); }
    bool key(string_t& name) {
        JsonStreamValue* object = open_.back().reader;
        member_ = object ? object->member(name) : nullptr;
        key_ = std::move(name);
        keyPending_ = true;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        constexpr int numberOverflow = 406;  // a number beyond the range of a double
        fail(error.id == numberOverflow ? JsonErrorKind::nonFiniteNumber : JsonErrorKind::invalidSyntax);
        return false;
    }

    JsonError error() const { return JsonError(errorKind_, errorLocation_); }

private:
    struct Container {
        JsonStreamValue* reader;  // null: the content is skipped
        bool isArray;
        size_t elements;  // of a list: the elements begun
        std::string key;  // its key in its parent object
    };

    // The first failure ends the parse. Too deep a text is not placed: its
    // path would be as long as the nesting.
    void fail(JsonErrorKind kind) {
        errorKind_ = kind;
        if (kind != JsonErrorKind::tooDeep) errorLocation_ = location();
    }

    // The key path of the innermost open container.
    QString containerPath() const {
        QString path;
        for (size_t i = 1; i < open_.size(); ++i) {
            const Container& parent = open_[i - 1];
            path = parent.isArray ? jsonIndexPath(path, parent.elements - 1) : jsonChildPath(path, open_[i].key);
        }
        return path;
    }

    // The key path of the value being read: its container's path, then its
    // key (once read) or its index.
    QString location() const {
        const QString path = containerPath();
        if (open_.empty()) return path;
        const Container& inner = open_.back();
        if (inner.isArray) return jsonIndexPath(path, inner.elements);
        return keyPending_ ? jsonChildPath(path, key_) : path;
    }

    // A value begins: where it goes (the root, the member whose key was just
    // read, or the next element; null when it is skipped).
    JsonStreamValue* begin() {
        if (open_.empty()) return &root_;
        Container& inner = open_.back();
        if (inner.isArray) {
            ++inner.elements;
            return inner.reader ? inner.reader->element() : nullptr;
        }
        keyPending_ = false;
        return inner.reader ? member_ : nullptr;
    }

    bool numberValue(const JsonNumber& number) {
        if (JsonStreamValue* value = begin()) value->number(number);
        return itemDone();
    }

    // A value is complete: its container hears of it. What it throws (a
    // length limit) is placed within the container's path.
    bool itemDone() {
        if (open_.empty() || !open_.back().reader) return true;
        try {
            open_.back().reader->itemEnd();
        } catch (const JsonError& error) {
            throw JsonError(error.kind(), jsonPathWithin(containerPath(), error.location()));
        }
        return true;
    }

    bool open(bool isArray) {
        if (open_.size() >= size_t(kJsonMaxDepth)) {
            fail(JsonErrorKind::tooDeep);
            return false;
        }
        std::string key = open_.empty() || open_.back().isArray ? std::string() : key_;
        JsonStreamValue* value = begin();
        const bool reads = value && (isArray ? value->startArray() : value->startObject());
        open_.push_back(Container{reads ? value : nullptr, isArray, 0, std::move(key)});
        member_ = nullptr;
        return true;
    }

    bool close() {
        JsonStreamValue* reader = open_.back().reader;
        open_.pop_back();
        if (reader) reader->end();
        return itemDone();
    }

    JsonStreamValue& root_;
    std::vector<Container> open_;
    JsonStreamValue* member_ = nullptr;
    std::string key_;
    bool keyPending_ = false;
    JsonErrorKind errorKind_ = JsonErrorKind::invalidSyntax;
    QString errorLocation_;
};

}  // namespace

void readJsonStream(std::string_view text, JsonStreamValue& root) {
    StreamHandler handler(root);
    if (!Json::sax_parse(text.begin(), text.end(), &handler)) throw handler.error();
}

void readJsonStream(std::istream& in, JsonStreamValue& root) {
    StreamHandler handler(root);
    if (!Json::sax_parse(in, &handler)) throw handler.error();
}

}  // namespace kestrova::platform
