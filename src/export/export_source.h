#pragma once

#include "planning/export_time_map.h"
#include "platform/media/movie_info.h"

#include <filesystem>
#include <memory>

namespace kestrova {

struct ExportSettings;

// The recording an export reads: its first video track and the edit's time
// map over its length.
struct ExportSource {
    platform::VideoTrackInfo track;
    ExportTimeMap timeMap;
};

// Reads the recording's description and builds the time map of the
// settings' clips, trims and trim segments. Throws
// ExportException(noVideoTrack) for a recording without a video track and
// platform::MediaError when it cannot be read.
ExportSource readExportSource(const std::filesystem::path& source, const ExportSettings& settings);

// The settings as an exporter keeps them, shared by its renderers: every
// annotation that names a picture file of the settings' package holds the
// decoded picture, read once here, so that no frame reads a file.
std::shared_ptr<const ExportSettings> exportSettingsWithPictures(ExportSettings settings);

}  // namespace kestrova
