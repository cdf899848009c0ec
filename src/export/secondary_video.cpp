/*
 * Finds and opens the second movie of a dual-video export. resolveSecondaryVideoURL prefers the
 * URL in the settings and otherwise the companion derived from the source, each only when it
 * exists on disk. openSecondaryVideo returns null when dual video is off, when no file is found,
 * when the file has no video track, or when the reader gets no frames between start and end.
 */
#include "export/secondary_video.h"

#include "export/source_frame_reader.h"
#include "platform/core/log.h"
#include "platform/media/movie_info.h"
#include "records/companion_movies.h"
#include "rendering/export_settings.h"

#include <QString>

namespace kestrova {

namespace fs = std::filesystem;

namespace {

bool fileExists(const fs::path& path) {
    // The error_code overload makes a path that cannot be checked count as missing, instead of
    // throwing.
    std::error_code ignored;
    return fs::exists(path, ignored);
}

}  // namespace

std::optional<fs::path> resolveSecondaryVideoURL(const ExportSettings& settings, const fs::path& source) {
    // A set URL whose file is missing falls through to the companion movie.
    if (settings.secondaryVideoURL && fileExists(*settings.secondaryVideoURL)) return settings.secondaryVideoURL;
    const std::optional<fs::path> twin = iosCompanionMovie(source);
    if (twin && fileExists(*twin)) return twin;
    return std::nullopt;
}

std::unique_ptr<SourceFrameReader> openSecondaryVideo(const ExportSettings& settings, const fs::path& source,
                                                      double start, double end) {
    if (!settings.dualVideoSettings) return nullptr;
    const std::optional<fs::path> url = resolveSecondaryVideoURL(settings, source);
    if (!url) return nullptr;
    // A companion that cannot be read fails the export with its error.
    if (platform::readMovieInfo(settings.readable(*url)).videoTracks.empty()) return nullptr;
    auto reader = std::make_unique<SourceFrameReader>(settings.readable(*url), start, end);
    // A reader with no frames in the range is dropped, and a warning is logged.
    if (!reader->isEmpty()) return reader;
    platform::logLine(QStringLiteral("⚠️ [VideoExporter] Failed to start secondary reader: no frames"));
    return nullptr;
}

}  // namespace kestrova
