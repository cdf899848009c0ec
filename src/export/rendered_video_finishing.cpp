/*
 * Lays sound into the silent movie an export rendered and writes the finished movie.
 * usesRecordingAudio and readableBackgroundSound decide which sound sources exist.
 * finishRenderedVideo gathers them into one TimelineAudioSettings, then either copies the
 * recording's audio packets along the time map's spans or mixes everything through TimelineAudio
 * into a new AAC track, pulled buffer by buffer by the writer. Cancellation is checked once before
 * writing starts and again before each mixed buffer.
 */
#include "export/rendered_video_finishing.h"

#include "export/export_error.h"
#include "platform/media/media_error.h"
#include "platform/media/mixed_audio_movie.h"
#include "platform/media/movie_info.h"
#include "platform/media/timeline_audio.h"
#include "rendering/export_settings.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Recording audio laid out shorter than this adds nothing.
constexpr double kShortestSound = 0.001;

// Whether the recording's own sound goes into the movie: wanted, present
// (an unreadable recording counts as silent) and laid out longer than 1 ms.
bool usesRecordingAudio(const std::filesystem::path& source, const ExportTimeMap& timeMap,
                        const ExportSettings& settings) {
    // Returns before the file is opened when audio is not wanted.
    if (!settings.includeAudio) return false;
    try {
        // A MediaError is swallowed here, so an unreadable recording makes the export silent
        // instead of failing it.
        if (platform::readMovieInfo(settings.readable(source)).audioTracks.empty()) return false;
    } catch (const platform::MediaError&) {
        return false;
    }
    double laidOut = 0;
    for (const ExportTimelineClip& piece : timeMap.clips) {
        // Pieces of zero or negative length are skipped, and the speed is floored at 0.1 so a
        // speed of 0 cannot divide by zero: 2 s at speed 0.5 adds 4 s, and 2 s at speed 0 adds 20
        // s.
        const double length = piece.sourceEnd - piece.sourceStart;
        if (length > 0) laidOut += length / std::max(piece.speed, 0.1);
    }
    return laidOut > kShortestSound;
}

platform::BackgroundSound readableBackgroundSound(const ExportSettings& settings) {
    const platform::ReadableFile file = settings.readable(*settings.backgroundSoundURL);
    try {
        const platform::MovieInfo info = platform::readMovieInfo(file, platform::MediaFileKind::sound);
        if (info.audioTracks.empty()) throw ExportException(ExportError::invalidBackgroundSound);
        // The container's duration is used when positive, otherwise the first audio track's.
        const double length = info.duration > 0 ? info.duration : info.audioTracks.front().duration;
        if (length <= kShortestSound) throw ExportException(ExportError::invalidBackgroundSound);
    } catch (const platform::MediaError&) {
        throw ExportException(ExportError::invalidBackgroundSound);
    }
    // The volume is clamped, so 1.4 becomes 1 and −0.2 becomes 0.
    return {file, std::clamp(settings.backgroundSoundVolume, 0.0, 1.0), settings.backgroundSoundLoop};
}

}  // namespace

// Decided from the settings alone; a recording without sound can still make finishRenderedVideo
// return false.
bool exportHasSound(const ExportSettings& settings) {
    return settings.includeAudio || settings.backgroundSoundURL.has_value();
}

bool finishRenderedVideo(const std::filesystem::path& rendered, const std::filesystem::path& finished,
                         const std::filesystem::path& source, const ExportTimeMap& timeMap,
                         const ExportSettings& settings, const FinishingSteps& steps) {
    // Both helpers do nothing when the matching step is empty.
    const auto progress = [&steps](double value) {
        if (steps.progress) steps.progress(value);
    };
    const auto throwIfCancelled = [&steps] {
        if (steps.cancelled && steps.cancelled()) throw ExportException(ExportError::cancelled);
    };
    platform::TimelineAudioSettings sound;
    // One span per time-map clip, in clip order, keeping each clip's speed.
    if (usesRecordingAudio(source, timeMap, settings)) {
        sound.recording = settings.readable(source);
        for (const ExportTimelineClip& piece : timeMap.clips) {
            sound.spans.push_back({piece.sourceStart, piece.sourceEnd, piece.speed});
        }
    }
    // Can throw before anything is written.
    if (settings.backgroundSoundURL) sound.backgroundSound = readableBackgroundSound(settings);
    // Nothing is written in this case.
    if (!sound.recording && !sound.backgroundSound) return false;
    throwIfCancelled();

    const platform::MovieContainer container = settings.videoFileType == VideoContainer::mov
                                                   ? platform::MovieContainer::quickTime
                                                   : platform::MovieContainer::mp4;
    // Re-timed when any span's speed differs from 1 by more than 0.001: 1.0005 is copied, 1.01 is
    // mixed.
    const bool retimed = std::any_of(sound.spans.begin(), sound.spans.end(),
                                     [](const platform::AudioSpan& span) { return std::abs(span.speed - 1) > 0.001; });
    if (!sound.backgroundSound && !retimed) {
        // Nothing to mix or re-time: the recorded sound as it is.
        platform::writeMovieWithCopiedAudio(rendered, finished, *sound.recording, sound.spans, container);
        progress(1);
        return true;
    }

    // The sound lasts as long as the rendered video.
    const platform::MovieInfo video = platform::readMovieInfo(rendered);
    // The container's duration is used when positive or when there is no video track; otherwise
    // the first video track's duration.
    sound.length = video.duration > 0 || video.videoTracks.empty() ? video.duration : video.videoTracks.front().duration;
    platform::TimelineAudio audio(sound);
    const double length = sound.length;
    platform::writeMovieWithAudio(
        rendered, finished,
        [&] {
            throwIfCancelled();
            std::optional<platform::AudioBuffer> buffer = audio.next();
            // Progress is the buffer's time over the video's length, capped at 1, and skipped when
            // the length is 0.
            if (buffer && length > 0) progress(std::min(buffer->time / length, 1.0));
            return buffer;
        },
        container, {.sampleRate = 48000, .channels = 2, .bitrate = 192'000});
    progress(1);
    return true;
}

}  // namespace kestrova
