#pragma once

#include <QFuture>
#include <QString>

#include <exception>
#include <filesystem>
#include <string>

namespace kestrova {

// Failures of the audio mix-down that are its own (the media layer's errors
// pass through unchanged).
enum class AudioMixDownError {
    noVideoTrack,
    writingFailed,
};

QString audioMixDownErrorMessage(AudioMixDownError error);

class AudioMixDownException : public std::exception {
public:
    explicit AudioMixDownException(AudioMixDownError error);
    AudioMixDownError error() const { return error_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    AudioMixDownError error_;
    std::string what_;
};

// Rewrites a finished recording whose audio sources went to separate tracks
// so that it holds one AAC track (48 kHz stereo, 192 kbit/s) with all of them
// mixed at equal volume. The video is copied, not re-encoded.
namespace RecordingAudioTrackMixer {

// Runs off the calling thread. A movie with fewer than two audio tracks is
// left as it is and nothing is written. Otherwise the mixed movie is written
// to "<name>-mixed-<UUID>.mp4" beside it and, once complete, renamed over the
// movie in one step, so the movie's name always holds a whole movie. The
// future fails with AudioMixDownException or platform::MediaError; on every
// failure the temporary file is gone and the movie is unchanged.
QFuture<void> mixDownAudioTracks(const std::filesystem::path& movie);

// The same, on the calling thread.
void mixDownAudioTracksNow(const std::filesystem::path& movie);

// "<name>-mixed-<UUID>.mp4" in the movie's folder, with a new UUID.
std::filesystem::path mixedMovieURL(const std::filesystem::path& movie);

}  // namespace RecordingAudioTrackMixer

}  // namespace kestrova
