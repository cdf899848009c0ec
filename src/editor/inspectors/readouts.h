#pragma once

#include <QString>

namespace kestrova {

// The texts with which panels show the values of their controls. Each is
// printed by snprintf, so a read-out reads exactly as its format says.

// A whole number: the value cut toward zero ("%lld"; 27.9 gives "27"). A
// value that is not a number or lies beyond the range of whole numbers
// gives "—".
QString wholeNumberText(double value);

// A fraction as a percentage: the value times 100 ("%.0f%%"; 0.42 gives "42%").
QString percentText(double value);

// The value through a printf format that holds one floating-point
// conversion ("%.2fs" gives "0.35s", "%.1fx" gives "1.5x"), with a decimal
// point whatever the locale.
QString formattedValue(const char* format, double value);

// A span and its length: "0:01.2 – 0:03.0  (0:01.7)" (an en dash; two
// spaces before the length).
QString timeRangeText(double start, double end);

}  // namespace kestrova
