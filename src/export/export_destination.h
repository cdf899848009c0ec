#pragma once

#include "records/export_options.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

struct ExportSettings;

// The files an export reads: the recording and its pointer and keyboard
// tracks, the companion video of a dual recording, the camera videos of its
// camera overlays, the pictures its annotations name and the background
// sound.
std::vector<std::filesystem::path> exportInputFiles(const std::filesystem::path& source,
                                                    const ExportSettings& settings);

// Whether `file` is one of `inputs` (the same file under any name: links and
// relative names count) or an existing entry of the project package
// `packageFolder` (its document, tracks, pictures and sounds).
bool isExportInput(const std::filesystem::path& file, const std::vector<std::filesystem::path>& inputs,
                   const std::optional<std::filesystem::path>& packageFolder = std::nullopt);

// Throws ExportException(destinationIsInput) when `destination` is an input
// as isExportInput() says.
void checkDestinationIsNotInput(const std::filesystem::path& destination,
                                const std::vector<std::filesystem::path>& inputs,
                                const std::optional<std::filesystem::path>& packageFolder = std::nullopt);

// Throws ExportException(destinationInsidePackage) naming the package when
// `destination` lies inside a project package: below a folder named
// "*.kestrova" (as written or once links are followed) or below
// `packageFolder`, the package the project was opened from.
void checkDestinationIsOutsidePackages(const std::filesystem::path& destination,
                                       const std::optional<std::filesystem::path>& packageFolder = std::nullopt);

// Checks, before anything is drawn, that the export can be written: the
// destination is not a folder, its folder exists, is a folder and takes new
// files, and holds at least `estimatedBytes` free; the temporary export
// folder takes new files and holds twice that (the frames and the finished
// movie). Throws ExportException naming the folder concerned
// (destinationIsAFolder, destinationFolderMissing,
// destinationFolderIsNotAFolder, destinationFolderNotWritable,
// notEnoughSpace).
void checkDestinationPlace(const std::filesystem::path& destination, uintmax_t estimatedBytes);

// Runs `step`, which writes into `folder`; a write that failed because the
// folder's disk is full (a platform::MediaError or a filesystem error saying
// so) becomes ExportException(notEnoughSpace) naming the folder. Other
// failures pass unchanged.
void writingInto(const std::filesystem::path& folder, const std::function<void()>& step);

// Where an export writes its file. Everything is rendered into temporary
// files in "KestrovaExports" of the temporary folder; only a finished movie is
// moved to the destination, replacing what was there, so a failed or
// cancelled export never leaves a partial destination, and never removes an
// earlier file of that name. Temporary files still present when the object
// goes away are removed.
class ExportDestination {
public:
    ExportDestination(std::filesystem::path destination, VideoContainer fileType);
    // Temporary files with `extension` ("gif").
    ExportDestination(std::filesystem::path destination, std::string extension);
    ~ExportDestination();
    ExportDestination(const ExportDestination&) = delete;
    ExportDestination& operator=(const ExportDestination&) = delete;

    const std::filesystem::path& destination() const { return destination_; }

    // A new name in the export folder: the destination's name without its
    // extension, "_render_", a new UUID and the file type's extension. The
    // folder is made when missing (a failure shows when the file is written).
    std::filesystem::path temporaryRenderURL();

    // Moves `finished` (one of the temporary files) to the destination: a
    // rename within one file system; across file systems a copy beside the
    // destination that is then renamed over it, and the temporary file
    // removed. Throws std::filesystem::filesystem_error.
    void commit(const std::filesystem::path& finished);

private:
    std::filesystem::path destination_;
    std::string extension_;
    std::vector<std::filesystem::path> temporaries_;
};

// "KestrovaExports" in the temporary folder.
std::filesystem::path exportFolder();

}  // namespace kestrova
