/*
 * Turns each AudioError into a message a person reads, which AudioException also carries as its
 * what() text.
 */
#include "platform/audio/audio_error.h"

namespace kestrova::platform {

QString audioErrorMessage(AudioError error) {
    switch (error) {
    case AudioError::serverUnreachable: return QStringLiteral("The audio server could not be reached.");
    case AudioError::sourceNotFound: return QStringLiteral("The audio source was not found.");
    case AudioError::streamFailed: return QStringLiteral("The audio server refused to record.");
    case AudioError::playbackFailed: return QStringLiteral("The audio server refused to play.");
    }
    // Reached only by a value outside the enum, which gets an empty message.
    return {};
}

AudioException::AudioException(AudioError error)
    : std::runtime_error(audioErrorMessage(error).toStdString()), error_(error) {}

}  // namespace kestrova::platform
