#pragma once

#include <QString>

#include <stdexcept>

namespace kestrova::platform {

enum class AudioError {
    serverUnreachable,  // no PulseAudio (or PipeWire pulse) server answers
    sourceNotFound,     // the named source does not exist (any more)
    streamFailed,       // the server refused the record stream
    playbackFailed,     // the server refused the playback stream
};

QString audioErrorMessage(AudioError error);

class AudioException : public std::runtime_error {
public:
    explicit AudioException(AudioError error);
    AudioError error() const { return error_; }

private:
    AudioError error_;
};

}  // namespace kestrova::platform
