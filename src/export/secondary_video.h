#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace kestrova {

class SourceFrameReader;
struct ExportSettings;

// The companion video of a dual recording: the stored one when its file
// exists, else the iosCompanionMovie() of the source, when that exists.
std::optional<std::filesystem::path> resolveSecondaryVideoURL(const ExportSettings& settings,
                                                              const std::filesystem::path& source);

// A reader of the companion video over the export's span (the same source
// times as the main video, no offset; a shorter video freezes on its last
// frame). None without dual-video settings, a companion file or a video track
// in it, and, with a warning, when it holds no frame in the span: the export
// then goes on without it. A companion that cannot be read throws its
// platform::MediaError, failing the export.
std::unique_ptr<SourceFrameReader> openSecondaryVideo(const ExportSettings& settings,
                                                      const std::filesystem::path& source, double start, double end);

}  // namespace kestrova
