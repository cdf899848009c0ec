#pragma once

#include "planning/export_time_map.h"

#include <filesystem>
#include <functional>

namespace kestrova {

struct ExportSettings;

// Whether a movie export lays sound into its movie: the recording's own
// audio or a background sound.
bool exportHasSound(const ExportSettings& settings);

// How the finishing reports and stops: progress 0...1 of the sound laid
// in, and whether the export was cancelled (asked between pieces of sound).
struct FinishingSteps {
    std::function<void(double)> progress;
    std::function<bool()> cancelled;
};

// Turns the frames an export rendered (a movie without sound) into the
// finished movie at `finished`, the video copied unchanged, in the cheapest
// way that gives the right sound:
// - the recording's sound alone (settings.includeAudio and the recording
//   has sound), no piece sped up or slowed down: its packets are copied
//   along the time map's cuts, never decoded, so its codec, rate and
//   channels stay as recorded;
// - with a speed change or a background sound: one AAC track (48 kHz,
//   stereo, 192 kbit/s) as long as the video, holding the recording's audio
//   laid along the time map like the video and the background sound at its
//   volume, looped or once (platform::TimelineAudio).
//
// False when there is no sound to lay in (the recording has none and there
// is no background sound): nothing is written and `rendered` is the finished
// movie. Throws ExportException(invalidBackgroundSound) for a background
// sound that cannot be read, holds no sound or lasts 0.001 s or less,
// ExportException(cancelled) once `steps` says so, and platform::MediaError
// when reading or writing fails; `finished` is then removed, and `rendered`
// is never changed.
bool finishRenderedVideo(const std::filesystem::path& rendered, const std::filesystem::path& finished,
                         const std::filesystem::path& source, const ExportTimeMap& timeMap,
                         const ExportSettings& settings, const FinishingSteps& steps = {});

}  // namespace kestrova
