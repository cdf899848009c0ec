/*
 * Lowers FFmpeg's global log level to errors once per process, whichever thread calls first.
 */
#include "platform/media/ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>

namespace kestrova::platform {

void quietFfmpegLogging() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

}  // namespace kestrova::platform
