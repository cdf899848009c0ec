#pragma once

// Writing JSON text a value at a time, in the form of the files Kestrova
// writes: pretty-printed (2-space indent, " : " between key and value, an
// empty list or object written "[\n\n]" and "{\n\n}" at its indent) or compact
// on one line; "/" escaped as "\/", other characters below 0x20 escaped;
// numbers in shortest round-trip form (integral doubles without fraction,
// "-0.0" for a negative zero). Non-finite numbers are refused.
//
// Members are written in the order they come: a writer of sorted keys sorts
// them before it writes them (keyOrder() tells which order is wanted).
//
// The text gathers in the writer; with a flush function, what is gathered is
// handed to it a block at a time while the writing goes on, so a long text
// is never whole in memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

enum class JsonKeyOrder { sorted, insertion };
enum class JsonLayout { pretty, compact };

class JsonTextWriter {
public:
    using Flush = std::function<void(std::string_view text)>;

    JsonTextWriter(JsonLayout layout, JsonKeyOrder order, Flush flush = {});

    JsonKeyOrder keyOrder() const { return order_; }

    void null();
    void boolean(bool value);
    void integer(int64_t value);
    void unsignedInteger(uint64_t value);
    // Throws JsonError(nonFiniteNumber) for an infinite or NaN number.
    void number(double value);
    // UTF-8 text.
    void string(std::string_view value);

    void startObject();
    // The key of the member whose value comes next.
    void key(std::string_view name);
    void endObject();
    void startArray();
    void endArray();

    // The text written and not yet flushed, handed over.
    std::string take();
    // Hands what is left to the flush function.
    void finish();

private:
    // Before a value (or a key, in an object): the separator and the break
    // before an item; a member's value follows its key directly.
    void beginItem();
    void beginValue();
    void open(char bracket);
    void close(char bracket);
    void appendBreak(size_t depth);
    void flushIfFull();

    JsonLayout layout_;
    JsonKeyOrder order_;
    Flush flush_;
    std::string out_;
    // Items written so far in each open container.
    std::vector<size_t> items_;
    bool afterKey_ = false;
};

}  // namespace kestrova::platform
