/*
 * Holds the non-template helpers of field-list records: the sorted order of a record's keys for
 * sorted writing, the narrowing of stream numbers into bounded integers, and UTF-8 writing of a
 * QString. The header's scalar readers turn a nullopt from these conversions into invalidValue.
 */
#include "platform/core/json_record.h"

#include <cmath>
#include <cstdint>
#include <numeric>

namespace kestrova::platform {

// Positions in the list ordered by key: keys ["time", "id", "title"] give [1, 0, 2].
std::vector<size_t> JsonFieldKeys::sortedOrder() const {
    std::vector<size_t> order(keys_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return keys_[a] < keys_[b]; });
    return order;
}

namespace json_detail {

// The same rules as decodeInteger, with nullopt in place of each throw.
std::optional<int64_t> integerOf(const JsonNumber& number) {
    switch (number.kind) {
    case JsonNumber::Kind::integer: return number.integer;
    case JsonNumber::Kind::unsignedInteger:
        if (number.unsignedInteger > uint64_t(INT64_MAX)) return std::nullopt;
        return int64_t(number.unsignedInteger);
    case JsonNumber::Kind::floating: {
        // A whole number written with a fraction ("3.0") still reads as an integer.
        const double value = number.floating;
        if (std::trunc(value) == value && value >= -9.2233720368547758e18 && value < 9.2233720368547758e18) {
            return int64_t(value);
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<int> intOf(const JsonNumber& number) {
    const std::optional<int64_t> value = integerOf(number);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return int(*value);
}

// -1 and 4294967296 give nullopt; 7.0 gives 7.
std::optional<uint32_t> unsigned32Of(const JsonNumber& number) {
    const std::optional<int64_t> value = integerOf(number);
    if (!value || *value < 0 || *value > int64_t(UINT32_MAX)) return std::nullopt;
    return uint32_t(*value);
}

void writeUtf8(JsonTextWriter& out, const QString& text) {
    // The view passed on points into utf8, which lives only for this call.
    const QByteArray utf8 = text.toUtf8();
    out.string(std::string_view(utf8.constData(), size_t(utf8.size())));
}

}  // namespace json_detail

}  // namespace kestrova::platform
