/*
 * Turns FFmpeg's negative error codes into readable text and MediaError, and tells whether a
 * failure came from a full disk or quota: a filesystem_error by its error code, a MediaError by
 * finding FFmpeg's text for ENOSPC or EDQUOT inside its message.
 */
#include "platform/media/media_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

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

bool reportsFullDisk(const std::exception& error) {
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        return file->code() == std::errc::no_space_on_device || file->code().value() == EDQUOT;
    }
    if (!dynamic_cast<const MediaError*>(&error)) return false;
    // The writers keep a failure as its text, which ends with FFmpeg's reason.
    const std::string text = error.what();
    // The match is on text, so any MediaError whose message contains one of these two reasons
    // counts as a full disk.
    for (const int code : {ENOSPC, EDQUOT}) {
        if (text.find(ffmpegErrorText(AVERROR(code))) != std::string::npos) return true;
    }
    return false;
}

}  // namespace kestrova::platform
