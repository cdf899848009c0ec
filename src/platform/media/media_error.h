#pragma once

#include <stdexcept>
#include <string>

namespace kestrova::platform {

// A failure of the media layer (opening, reading or writing a movie, an
// encoder or converter that cannot be made). what() is a readable sentence
// that ends with FFmpeg's own description when FFmpeg reported the failure.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// FFmpeg's text for one of its error codes ("No such file or directory").
std::string ffmpegErrorText(int code);

// Throws MediaError("<what>: <FFmpeg's text>") when code is negative; returns code otherwise.
int checkFfmpeg(int code, const std::string& what);

// Whether `error` (a MediaError, whose text ends with the system's reason,
// or a std::filesystem::filesystem_error) failed because the disk or the
// user's quota is full.
bool reportsFullDisk(const std::exception& error);

}  // namespace kestrova::platform
