#pragma once

#include "planning/export_time_map.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

namespace kestrova {

class ChapterFileRecord;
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

// Where the chapter file of `movie` is written: the first of
// chapterFileURL(), "NAME chapters.txt", "NAME chapters 2.txt", ... beside it
// where nothing is or a file `record` says Kestrova wrote and nobody changed
// since. Any other file is never replaced, nor one `isInput` names (the
// export's inputs).
std::filesystem::path chapterFileDestination(const std::filesystem::path& movie, const ChapterFileRecord& record,
                                             const std::function<bool(const std::filesystem::path&)>& isInput = {});

// Writes the chapter file of `movie` at chapterFileDestination() (atomically,
// replacing an earlier chapter file) when any marker is kept, and notes it in
// the record of written chapter files; otherwise writes nothing. A failure is
// logged, never thrown: the movie is exported all the same.
void saveChapterTimestamps(const std::filesystem::path& movie, const std::vector<ExportMarker>& markers,
                           const std::vector<ExportTimelineClip>& timeMap, double outputDuration,
                           const std::function<bool(const std::filesystem::path&)>& isInput = {});

}  // namespace kestrova
