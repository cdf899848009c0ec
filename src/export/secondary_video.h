#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace kestrova {

class SourceFrameReader;
struct ExportSettings;

// The companion video of a dual recording: the stored one when its file
// exists, else the "_ios" twin beside a source named "..._mac" (every "_mac"
// of the name replaced by "_ios"), when that exists.
std::optional<std::filesystem::path> resolveSecondaryVideoURL(const ExportSettings& settings,
                                                              const std::filesystem::path& source);

// A reader of the companion video over the export's span (the same source
// times as the main video, no offset; a shorter video freezes on its last
// frame). None without dual-video settings or a companion file, and, with a
// warning, when the companion cannot be opened or holds no frame: the export
// then goes on without it.
std::unique_ptr<SourceFrameReader> openSecondaryVideo(const ExportSettings& settings,
                                                      const std::filesystem::path& source, double start, double end);

}  // namespace kestrova
