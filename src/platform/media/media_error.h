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

}  // namespace kestrova::platform
