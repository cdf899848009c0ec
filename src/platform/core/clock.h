#pragma once

namespace kestrova::platform {

// Seconds on the one monotonic clock that stamps every sample in Kestrova:
// screen frames, camera frames, audio buffers and input events. It never goes
// backwards when the wall clock is set, so tracks and media line up.
double monotonicSeconds();

// Sleeps the calling thread until monotonicSeconds() reaches `seconds`.
void sleepUntilMonotonic(double seconds);

}  // namespace kestrova::platform
