#pragma once

#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace kestrova {

// A track side file beside a recording, read off the main thread when an
// editor opens it: the track, sorted by time, or why there is none.
template <typename Track>
struct TrackLoad {
    std::filesystem::path sideFile;
    std::optional<Track> track;
    // Why there is no track (also a file that is not there), for the log.
    QString failure;
    // What the user reads when the track is left out for its size: more
    // entries than any recording makes, or more memory than there is to
    // read it.
    std::optional<QString> leftOut;
};

// The side files of `videoFile`, read only from inside `package` when they
// lie in it (platform::ReadableFile::within). Safe on any thread; they never
// throw, also when memory runs out.
TrackLoad<MouseTrackData> readMouseTrack(const std::filesystem::path& videoFile,
                                         const std::optional<std::filesystem::path>& package);
TrackLoad<KeyboardTrackData> readKeyboardTrack(const std::filesystem::path& videoFile,
                                               const std::optional<std::filesystem::path>& package);

}  // namespace kestrova
