#pragma once

// Reading JSON text as a stream of events, handed to the values being read
// as the text is walked once: nothing of the text is kept but what the
// parser holds of one token, so reading takes the memory of what the values
// keep. The readers of records (json_record.h) and of documents (parseJson)
// are such values.
//
// The text must be valid JSON nested at most kJsonMaxDepth deep; a number
// beyond a double's range is refused as not finite. A failure names where the
// text stopped, as a key path ("segments[2].start").

#include "platform/core/json.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kestrova::platform {

// A number as the text has it: a whole number that fits 64 bits, signed or
// not, or a double.
struct JsonNumber {
    enum class Kind { integer, unsignedInteger, floating };

    Kind kind = Kind::floating;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double floating = 0;

    double toDouble() const;
};

// Where one JSON value goes while the text is read. A value arrives as one
// scalar call, or as startObject/startArray followed by its content and
// end(): for each member or element, member() or element() says where its
// value goes, and itemEnd() follows once that value is complete.
class JsonStreamValue {
public:
    virtual ~JsonStreamValue() = default;

    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void number(const JsonNumber& value) = 0;
    virtual void string(std::string& value) = 0;
    // True when this value reads the container's content; false skips it
    // (and then neither its content nor end() comes here).
    virtual bool startObject() = 0;
    virtual bool startArray() = 0;

    // Where the value of member `key`, or of the next element, goes; null
    // skips it.
    virtual JsonStreamValue* member(std::string_view key);
    virtual JsonStreamValue* element();
    virtual void itemEnd();
    // The container this value reads is closed.
    virtual void end();
};

// Reads the whole of `text` (or of `in`) into `root`. Throws JsonError: for
// text that is not valid JSON, is nested too deep or holds a number beyond a
// double's range, and what a value's itemEnd() throws (a list longer than its
// limit), its location then placed within the list's path. What the stream
// buffer of `in` throws (a read failure) passes through.
void readJsonStream(std::string_view text, JsonStreamValue& root);
void readJsonStream(std::istream& in, JsonStreamValue& root);

}  // namespace kestrova::platform
