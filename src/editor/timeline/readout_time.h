#pragma once

#include <QString>

namespace kestrova {

// The time read-out of the playhead and the trim badges: minutes and seconds
// to the hundredth, "01:15.50", minutes never folded into hours ("62:05.25").
// The time is held to [0, duration] and rounded to the hundredth before the
// minutes are split off, so 59.996 s reads "01:00.00".
QString formatReadoutTime(double time, double duration);

}  // namespace kestrova
