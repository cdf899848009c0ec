#pragma once

#include <QString>

namespace kestrova {

// A time as the editor shows it, "m:ss.t": whole minutes, two-digit seconds
// and tenths, each cut toward zero, nothing rounded (75.5 s gives
// "1:15.5"). A time that is not a number, or too large to count, gives "—".
QString formatTime(double seconds);

}  // namespace kestrova
