/*
 * Serializes diagnostic lines to standard output under one process-wide mutex; the QString
 * overload converts to UTF-8 and passes the bytes to the string_view overload.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace kestrova::platform {

namespace {
std::mutex& outputMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

void logLine(std::string_view line) {
    std::lock_guard lock(outputMutex());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    logLine(std::string_view(utf8.constData(), size_t(utf8.size())));
}

}  // namespace kestrova::platform
