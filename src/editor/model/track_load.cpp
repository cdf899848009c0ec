/*
 * Reads a recording's mouse and keyboard side files into TrackLoad results and turns the read
 * errors into text instead of letting them leave. Each public reader gives readTrack the side
 * file's path, a track name for messages and a lambda that reads the file and orders its entries
 * by time. readTrack fills either the track or the failure text. It sets the user-facing left-out
 * notice only for a track with too many entries or for a read that runs out of memory.
 */
#include "editor/model/track_load.h"

#include <algorithm>
#include <new>

namespace kestrova {

namespace {

// Reads `sideFile` with `read`, which returns the track sorted by time.
template <typename Track, typename Read>
TrackLoad<Track> readTrack(std::filesystem::path sideFile, const std::optional<std::filesystem::path>& package,
                           const QString& trackName, Read read) {
    // The load starts with no track, an empty failure and no notice, so a successful read sets
    // only the track.
    TrackLoad<Track> load{std::move(sideFile), std::nullopt, {}, std::nullopt};
    const QString name = QString::fromStdString(load.sideFile.filename().string());
    try {
        load.track = read(platform::ReadableFile::within(load.sideFile, package));
    } catch (const TrackFileException& error) {
        load.failure = QString::fromUtf8(error.what());
        // Any other TrackFileError sets only `failure`, so the track is dropped with a log message
        // but no notice for the user.
        if (error.error() == TrackFileError::tooManyEntries) {
            load.leftOut = QStringLiteral("The %1 track “%2” is left out: it holds more entries than ten hours of "
                                          "recording make.")
                               .arg(trackName, name);
        }
    } catch (const std::bad_alloc&) {
        // Cleared so that after a memory failure the result holds no track, whatever the
        // interrupted assignment left.
        load.track.reset();
        load.failure = QStringLiteral("There is not enough memory to read the track file.");
        load.leftOut = QStringLiteral("The %1 track “%2” is left out: there is not enough memory to read it.")
                           .arg(trackName, name);
    }
    return load;
}

}  // namespace

TrackLoad<MouseTrackData> readMouseTrack(const std::filesystem::path& videoFile,
                                         const std::optional<std::filesystem::path>& package) {
    return readTrack<MouseTrackData>(MouseTrackData::sideFileURL(videoFile), package, QStringLiteral("mouse"),
                                     [](const platform::ReadableFile& file) {
                                         MouseTrackData track = MouseTrackData::read(file);
                                         // Mouse tracks order themselves through their own
                                         // sortByTime.
                                         track.sortByTime();
                                         return track;
                                     });
}

TrackLoad<KeyboardTrackData> readKeyboardTrack(const std::filesystem::path& videoFile,
                                               const std::optional<std::filesystem::path>& package) {
    return readTrack<KeyboardTrackData>(
        KeyboardTrackData::sideFileURL(videoFile), package, QStringLiteral("keyboard"),
        [](const platform::ReadableFile& file) {
            KeyboardTrackData track = KeyboardTrackData::read(file);
            // The sort is stable, so key events that share a timestamp keep the order the file
            // gives them.
            std::stable_sort(track.events.begin(), track.events.end(),
                             [](const KeyboardEvent& a, const KeyboardEvent& b) { return a.timestamp < b.timestamp; });
            return track;
        });
}

}  // namespace kestrova
