/*
 * Reads the recording's first video track and its edit time map, and builds the immutable, shared
 * settings with annotation pictures already decoded.
 */
#include "export/export_source.h"

#include "export/export_error.h"
#include "rendering/annotation_images.h"
#include "rendering/export_settings.h"

namespace kestrova {

ExportSource readExportSource(const std::filesystem::path& source, const ExportSettings& settings) {
    const platform::MovieInfo info = platform::readMovieInfo(settings.readable(source));
    if (info.videoTracks.empty()) throw ExportException(ExportError::noVideoTrack);
    ExportSource result;
    result.track = info.videoTracks.front();
    // The container's duration is preferred; a zero or negative one falls back to the track's own
    // duration.
    const double duration = info.duration > 0 ? info.duration : result.track.duration;
    result.timeMap = buildExportTimeMap(settings.timelineClips, settings.trimSegments, settings.headTrim,
                                        settings.tailTrim, duration);
    return result;
}

std::shared_ptr<const ExportSettings> exportSettingsWithPictures(ExportSettings settings) {
    // Pictures are loaded only when the settings name a package folder; without one the
    // annotations are left as given.
    if (settings.packageFolder) loadAnnotationImages(settings.annotations, *settings.packageFolder);
    return std::make_shared<const ExportSettings>(std::move(settings));
}

}  // namespace kestrova
