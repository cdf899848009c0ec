#include "platform/core/json_stream.h"

#include <istream>

namespace kestrova::platform {

JsonStreamValue* JsonStreamValue::member(std::string_view) { return nullptr; }
JsonStreamValue* JsonStreamValue::element() { return nullptr; }
void JsonStreamValue::itemEnd() {}

bool JsonStreamField::startObject() {
    refuse(JsonErrorKind::wrongType);
    return false;
}

bool JsonStreamField::startArray() {
    refuse(JsonErrorKind::wrongType);
    return false;
}

void JsonStreamField::refuse(JsonErrorKind kind) {
    state_ = State::refused;
    refusal_ = kind;
}

bool JsonStreamField::check(bool required) const {
    const QString location = QString::fromUtf8(key_.data(), qsizetype(key_.size()));
    switch (state_) {
    case State::read: return true;
    case State::refused: throw JsonError(refusal_, location);
    case State::absent:
        if (required) throw JsonError(JsonErrorKind::missingKey, location);
        return false;
    }
    return false;
}

void JsonStreamUuid::string(std::string& value) {
    if (const auto id = uuidFromJsonText(QString::fromStdString(value))) {
        accept(*id);
    } else {
        refuse(JsonErrorKind::invalidValue);
    }
}

bool JsonStreamStringList::startArray() {
    items_.clear();
    accept();
    return true;
}

JsonStreamValue* JsonStreamStringList::element() {
    if (isRefused()) return nullptr;
    element_.clear();
    return &element_;
}

void JsonStreamStringList::itemEnd() {
    if (isRefused()) return;
    if (const auto item = element_.optional()) {
        items_.append(*item);
    } else {
        refuse(JsonErrorKind::wrongType);  // null is no string
    }
}

bool JsonStreamObject::startObject() {
    for (JsonStreamField* field : fields_) field->clear();
    accept();
    return true;
}

bool JsonStreamObject::startArray() {
    refuse(JsonErrorKind::notAnObject);
    return false;
}

JsonStreamValue* JsonStreamObject::member(std::string_view key) {
    for (JsonStreamField* field : fields_) {
        if (field->key() == key) return field;
    }
    return nullptr;
}

namespace {

// Hands the parser's events to the values being read. The containers open
// around the current value are kept with the value reading each (none when
// its content is skipped), so that nesting deeper than kJsonMaxDepth stops
// the parse as a document's reading does.
class StreamHandler {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit StreamHandler(JsonStreamValue& root) : root_(root) {}

    bool null() {
        if (JsonStreamValue* value = target()) value->null();
        return itemDone();
    }
    bool boolean(bool flag) {
        if (JsonStreamValue* value = target()) value->boolean(flag);
        return itemDone();
    }
    bool number_integer(number_integer_t number) { return numberValue(double(number)); }
    bool number_unsigned(number_unsigned_t number) { return numberValue(double(number)); }
    bool number_float(number_float_t number, const string_t&) { return numberValue(number); }
    bool string(string_t& text) {
        if (JsonStreamValue* value = target()) value->string(text);
        return itemDone();
    }
    bool binary(binary_t&) { return false; }  // never produced from text
    bool start_object(std::size_t) { return open(false); }
    bool key(string_t& name) {
        JsonStreamValue* object = open_.back().reader;
        member_ = object ? object->member(name) : nullptr;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        constexpr int numberOverflow = 406;  // a number beyond the range of a double
        error_ = error.id == numberOverflow ? JsonErrorKind::nonFiniteNumber : JsonErrorKind::invalidSyntax;
        return false;
    }

    JsonError error() const { return JsonError(error_, {}); }

private:
    struct Container {
        JsonStreamValue* reader;  // null: the content is skipped
        bool isArray;
    };

    // Where the value starting now goes: the root, the member whose key was
    // just read, or the next element; null when it is skipped.
    JsonStreamValue* target() {
        if (open_.empty()) return &root_;
        const Container& inner = open_.back();
        if (!inner.reader) return nullptr;
        return inner.isArray ? inner.reader->element() : member_;
    }

    bool numberValue(double number) {
        if (JsonStreamValue* value = target()) value->number(number);
        return itemDone();
    }

    // A value is complete: its container hears of it.
    bool itemDone() {
        if (!open_.empty() && open_.back().reader) open_.back().reader->itemEnd();
        return true;
    }

    bool open(bool isArray) {
        if (open_.size() >= size_t(kJsonMaxDepth)) {
            error_ = JsonErrorKind::tooDeep;
            return false;
        }
        JsonStreamValue* value = target();
        const bool reads = value && (isArray ? value->startArray() : value->startObject());
        open_.push_back(Container{reads ? value : nullptr, isArray});
        member_ = nullptr;
        return true;
    }

    bool close() {
        open_.pop_back();
        return itemDone();
    }

    JsonStreamValue& root_;
    std::vector<Container> open_;
    JsonStreamValue* member_ = nullptr;
    JsonErrorKind error_ = JsonErrorKind::invalidSyntax;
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
