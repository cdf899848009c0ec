#include "editor/inspectors/readouts.h"

#include "editor/window/format_time.h"

#include <cmath>
#include <cstdio>
#include <locale.h>

namespace kestrova {

namespace {

// The largest magnitude a long long holds exactly as a double: 2^63 itself
// does not fit.
constexpr double kWholeNumberLimit = 9223372036854775808.0;

}  // namespace

QString wholeNumberText(double value) {
    if (!std::isfinite(value) || value >= kWholeNumberLimit || value <= -kWholeNumberLimit) return QStringLiteral("—");
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return QString::fromLatin1(text);
}

QString percentText(double value) { return formattedValue("%.0f%%", value * 100); }

QString formattedValue(const char* format, double value) {
    // printf's own rounding, in the C locale for this call alone.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const locale_t previous = uselocale(cLocale);
    char text[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
    uselocale(previous);
    return QString::fromUtf8(text);
}

QString timeRangeText(double start, double end) {
    return formatTime(start) + QStringLiteral(" \u2013 ") + formatTime(end) + QStringLiteral("  (") +
           formatTime(end - start) + QStringLiteral(")");
}

}  // namespace kestrova
