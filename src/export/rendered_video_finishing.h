#pragma once

#include "planning/export_time_map.h"

#include <filesystem>

namespace kestrova {

struct ExportSettings;

// Whether a movie export lays sound into its movie: the recording's own
// audio or a background sound.
bool exportHasSound(const ExportSettings& settings);

// Turns the frames an export rendered (a movie without sound) into the
// finished movie at `finished`: the video copied unchanged, with one AAC
// track (48 kHz, stereo, 192 kbit/s) as long as the video, holding the
// recording's audio laid along the time map like the video (when
// settings.includeAudio and the recording has sound) and the background
// sound at its volume, looped or once (platform::TimelineAudio).
//
// False when there is no sound to lay in (the recording has none and there
// is no background sound): nothing is written and `rendered` is the finished
// movie. Throws ExportException(invalidBackgroundSound) for a background
// sound that cannot be read, holds no sound or lasts 0.001 s or less, and
// platform::MediaError when reading or writing fails; `finished` is then
// removed, and `rendered` is never changed.
bool finishRenderedVideo(const std::filesystem::path& rendered, const std::filesystem::path& finished,
                         const std::filesystem::path& source, const ExportTimeMap& timeMap,
                         const ExportSettings& settings);

}  // namespace kestrova
