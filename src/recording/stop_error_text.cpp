/*
 * Turns a stored exception into one line of text by rethrowing it and catching the most specific
 * known type first; the engine's error types give their debug description, other standard
 * exceptions their what() text.
 */
#include "recording/stop_error_text.h"

#include "recording/audio_mixdown.h"
#include "recording/encoder_error.h"
#include "recording/recording_error.h"

namespace kestrova {

QString stopErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const EncoderException& e) {
        return e.debugDescription();
    } catch (const RecordingException& e) {
        return e.error().debugDescription();
    } catch (const AudioMixDownException& e) {
        // Only two mix-down cases are told apart; every case other than noVideoTrack reads as
        // writingFailed.
        return e.error() == AudioMixDownError::noVideoTrack ? QStringLiteral("noVideoTrack")
                                                            : QStringLiteral("writingFailed");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace kestrova
