#include "export/export_source.h"

#include "export/export_error.h"
#include "rendering/export_settings.h"

namespace kestrova {

ExportSource readExportSource(const std::filesystem::path& source, const ExportSettings& settings) {
    const platform::MovieInfo info = platform::readMovieInfo(source);
    if (info.videoTracks.empty()) throw ExportException(ExportError::noVideoTrack);
    ExportSource result;
    result.track = info.videoTracks.front();
    const double duration = info.duration > 0 ? info.duration : result.track.duration;
    result.timeMap = buildExportTimeMap(settings.timelineClips, settings.trimSegments, settings.headTrim,
                                        settings.tailTrim, duration);
    return result;
}

}  // namespace kestrova
