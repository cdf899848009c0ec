/*
 * Mixes a finished recording's several audio tracks down to one by having the media layer write a
 * second movie beside it, checking that movie's tracks, and renaming it over the recording. The
 * name for the second movie comes from mixedMovieURL. Any failure after the write deletes that
 * file before the exception moves on. The asynchronous entry point runs the same synchronous
 * routine on Qt's thread pool.
 */
#include "recording/audio_mixdown.h"

#include "platform/media/media_error.h"
#include "platform/media/mixed_audio_movie.h"
#include "platform/media/movie_info.h"

#include <QUuid>
#include <QtConcurrent>

#include <system_error>

namespace kestrova {

namespace {
constexpr int kMixSampleRate = 48000;
constexpr int kMixChannels = 2;
constexpr int64_t kMixBitrate = 192'000;
}  // namespace

QString audioMixDownErrorMessage(AudioMixDownError error) {
    switch (error) {
    case AudioMixDownError::noVideoTrack: return QStringLiteral("No video track found");
    case AudioMixDownError::writingFailed: return QStringLiteral("Writing failed");
    }
    // Reached only for a value outside the listed enumerators, which yields an empty message.
    return {};
}

AudioMixDownException::AudioMixDownException(AudioMixDownError error)
    : error_(error), what_(audioMixDownErrorMessage(error).toStdString()) {}

namespace RecordingAudioTrackMixer {

std::filesystem::path mixedMovieURL(const std::filesystem::path& movie) {
    const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    return movie.parent_path() / (movie.stem().string() + "-mixed-" + uuid + ".mp4");
}

void mixDownAudioTracksNow(const std::filesystem::path& movie) {
    const platform::MovieInfo info = platform::readMovieInfo(movie);
    // Zero or one audio track returns before any file is named or written, so nothing is left
    // behind.
    if (info.audioTracks.size() < 2) return;
    if (info.videoTracks.empty()) throw AudioMixDownException(AudioMixDownError::noVideoTrack);

    const std::filesystem::path mixed = mixedMovieURL(movie);
    // Uses the error_code overload so that cleanup cannot throw and hide the exception being
    // rethrown.
    auto removeMixed = [&] {
        std::error_code ignored;
        std::filesystem::remove(mixed, ignored);
    };
    platform::MixedAudioSettings settings;
    settings.sampleRate = kMixSampleRate;
    settings.channels = kMixChannels;
    settings.bitrate = kMixBitrate;
    platform::writeMovieWithMixedAudio(movie, mixed, settings);
    try {
        // Only a whole mixed movie may take the recording's place.
        const platform::MovieInfo written = platform::readMovieInfo(mixed);
        // Anything other than exactly one video track and one audio track counts as a failed
        // write.
        if (written.videoTracks.size() != 1 || written.audioTracks.size() != 1) {
            throw AudioMixDownException(AudioMixDownError::writingFailed);
        }
        // A rename within the folder replaces the movie in one step.
        std::filesystem::rename(mixed, movie);
    } catch (...) {
        removeMixed();
        // Rethrows the original exception after the file is gone.
        throw;
    }
}

QFuture<void> mixDownAudioTracks(const std::filesystem::path& movie) {
    // Captures the path by value, so the task does not depend on the caller's reference once this
    // returns.
    return QtConcurrent::run([movie] { mixDownAudioTracksNow(movie); });
}

}  // namespace RecordingAudioTrackMixer

}  // namespace kestrova
