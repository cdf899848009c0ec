#include "platform/media/media_error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace kestrova::platform {

std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int checkFfmpeg(int code, const std::string& what) {
    if (code < 0) throw MediaError(what + ": " + ffmpegErrorText(code));
    return code;
}

}  // namespace kestrova::platform
