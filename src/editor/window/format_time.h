#pragma once

#include <QString>

namespace kestrova {

// A time in seconds as the editor shows it, "m:ss.t": whole minutes (no
// hours), two digits of seconds and one of tenths, each truncated, nothing
// rounded: 65.37 is "1:05.3", and 2.3 is "0:02.2" (its double lies just
// below 2.3). A negative time, or one that is not a number, is "0:00.0"; an
// infinite or enormous one is held to 10^12 s. The player controls and the
// inspectors show times with it.
QString formatTime(double seconds);

}  // namespace kestrova
