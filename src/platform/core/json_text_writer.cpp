/*
 * Turns a sequence of value, key and container calls into JSON text in one string buffer, using
 * local helpers to escape strings and format numbers. A stack of item counts, one per open
 * container, decides where commas, line breaks and indents go, and afterKey_ lets a member's value
 * follow its key with no separator. After each scalar and each closing bracket, the buffer goes to
 * the flush function once it holds at least kFlushBlock bytes, and finish() hands over the rest.
 * Callers must match each start with the end of the same kind and follow each key with exactly one
 * value.
 */
#include "platform/core/json_text_writer.h"

#include "platform/core/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kestrova::platform {

namespace {

// Text gathered before it goes to the flush function.
constexpr size_t kFlushBlock = 1 << 16;

void appendString(std::string& out, std::string_view text) {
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

// A finite number.
void appendDouble(std::string& out, double number) {
    // The shortest digits that read back to the same double: whole numbers
    // below 2^53 without a fraction, magnitudes from 0.0001 up to 2^53 in
    // positional form, anything else with an exponent ("1e-05", "1e+20").
    const double magnitude = std::fabs(number);
    char buffer[40];
    std::to_chars_result result{};
    // Examples: 3.0 gives "3", 0.5 gives "0.5", and 1e20 is whole but not below 2^53, so it falls
    // through to the exponent branch and gives "1e+20".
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

}  // namespace

JsonTextWriter::JsonTextWriter(JsonLayout layout, JsonKeyOrder order, Flush flush)
    : layout_(layout), order_(order), flush_(std::move(flush)) {}

void JsonTextWriter::null() {
    beginValue();
    out_ += "null";
    flushIfFull();
}

void JsonTextWriter::boolean(bool value) {
    beginValue();
    out_ += value ? "true" : "false";
    flushIfFull();
}

void JsonTextWriter::integer(int64_t value) {
    beginValue();
    appendChars(out_, value);
    flushIfFull();
}

void JsonTextWriter::unsignedInteger(uint64_t value) {
    beginValue();
    appendChars(out_, value);
    flushIfFull();
}

void JsonTextWriter::number(double value) {
    // The check comes before beginValue() so that a refused number leaves no comma or break in the
    // text.
    if (!std::isfinite(value)) throw JsonError(JsonErrorKind::nonFiniteNumber, {});
    beginValue();
    appendDouble(out_, value);
    flushIfFull();
}

void JsonTextWriter::string(std::string_view value) {
    beginValue();
    appendString(out_, value);
    flushIfFull();
}

void JsonTextWriter::startObject() { open('{'); }
void JsonTextWriter::endObject() { close('}'); }
void JsonTextWriter::startArray() { open('['); }
void JsonTextWriter::endArray() { close(']'); }

void JsonTextWriter::key(std::string_view name) {
    beginItem();
    appendString(out_, name);
    out_ += layout_ == JsonLayout::pretty ? " : " : ":";
    // A key never triggers a flush, so a flush only ever happens after a complete value or a
    // closing bracket.
    afterKey_ = true;
}

std::string JsonTextWriter::take() { return std::exchange(out_, {}); }

// Without a flush function, the gathered text is dropped, so take() must be called before this.
void JsonTextWriter::finish() {
    if (flush_ && !out_.empty()) flush_(out_);
    out_.clear();
}

void JsonTextWriter::beginItem() {
    // An empty stack means a top-level value, which gets no separator and no break.
    if (items_.empty()) return;
    if (items_.back() > 0) out_ += ',';
    ++items_.back();
    // The depth is the number of open containers: for example, a member of the root object starts
    // on a new line indented by 2 spaces.
    appendBreak(items_.size());
}

void JsonTextWriter::beginValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    beginItem();
}

void JsonTextWriter::open(char bracket) {
    beginValue();
    out_ += bracket;
    items_.push_back(0);
}

void JsonTextWriter::close(char bracket) {
    const size_t items = items_.back();
    items_.pop_back();
    // An empty container in pretty layout gets one extra newline, so at top level it reads
    // "{\n\n}".
    if (items == 0 && layout_ == JsonLayout::pretty) out_ += '\n';
    appendBreak(items_.size());
    out_ += bracket;
    flushIfFull();
}

void JsonTextWriter::appendBreak(size_t depth) {
    if (layout_ == JsonLayout::compact) return;
    out_ += '\n';
    out_.append(depth * 2, ' ');
}

void JsonTextWriter::flushIfFull() {
    // The check runs after a value is appended, so one block can run past kFlushBlock by up to one
    // value.
    if (!flush_ || out_.size() < kFlushBlock) return;
    flush_(out_);
    out_.clear();
}

}  // namespace kestrova::platform
