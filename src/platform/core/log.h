#pragma once

#include <QString>

#include <string_view>

namespace kestrova::platform {

// Writes one diagnostic line to standard output and flushes it. Safe to call
// from any thread: lines from different threads never interleave.
void logLine(const QString& line);
void logLine(std::string_view line);

}  // namespace kestrova::platform
