#pragma once

#include "planning/export_time_map.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace kestrova {

struct ExportMarker;

// An output time as a chapter timestamp: whole seconds (halves away from
// zero) as "m:ss" below an hour ("0:05", "59:59"), else "h:mm:ss" ("1:02:05").
QString formatChapterTimestamp(double seconds);

// The chapter file's text: one line "timestamp title" per marker that lies in
// a kept piece of the time map, in order of the markers' recording times
// (markers at equal times keep their order), the timestamp being where the
// output shows the marker. Line breaks in a title become spaces. Empty when
// no marker is kept.
QString chapterTimestampText(const std::vector<ExportMarker>& markers, const std::vector<ExportTimelineClip>& timeMap,
                             double outputDuration);

// Beside a movie: its name with the extension "txt".
std::filesystem::path chapterFileURL(const std::filesystem::path& movie);

// Writes the chapter file of `movie` (atomically, replacing an older one)
// when any marker is kept; otherwise writes nothing. A failure is logged,
// never thrown: the movie is exported all the same.
void saveChapterTimestamps(const std::filesystem::path& movie, const std::vector<ExportMarker>& markers,
                           const std::vector<ExportTimelineClip>& timeMap, double outputDuration);

}  // namespace kestrova
