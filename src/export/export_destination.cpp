/*
 * Checks, before an export draws anything, that its destination can be written and is none of its
 * inputs, and moves the finished movie into place afterwards. The free functions compare the
 * destination with the input files (through links and canonical names) and with project package
 * folders. They probe the destination folder and the temporary export folder by creating a file
 * there and asking for free space, and they turn full-disk failures into ExportException.
 * ExportDestination hands out temporary names in the export folder and remembers each one so that
 * its destructor can remove leftovers; commit() moves a finished file onto the destination.
 */
#include "export/export_destination.h"

#include "export/export_error.h"
#include "platform/core/paths.h"
#include "platform/media/media_error.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"
#include "rendering/export_settings.h"

#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace kestrova {

namespace fs = std::filesystem;

namespace {

bool sameFile(const fs::path& a, const fs::path& b) {
    // With an error_code, fs::equivalent returns false when either path does not exist, so a
    // destination not yet written always falls through to the canonical comparison.
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    // A destination that does not exist yet can still name an input through a
    // link in its folder.
    const fs::path canonicalA = fs::weakly_canonical(a, error);
    if (error) return false;
    const fs::path canonicalB = fs::weakly_canonical(b, error);
    return !error && canonicalA == canonicalB;
}

bool isInside(const fs::path& file, const fs::path& folder) {
    std::error_code error;
    const fs::path canonicalFile = fs::weakly_canonical(file, error);
    if (error) return false;
    const fs::path canonicalFolder = fs::weakly_canonical(folder, error);
    if (error) return false;
    // Example: file /p/a.kestrova/x.mov and folder /p/a.kestrova give "x.mov", which is inside;
    // /p/b.mov gives "../b.mov", which is outside. Paths the call cannot relate give an empty
    // result, which counts as outside.
    const fs::path relative = canonicalFile.lexically_relative(canonicalFolder);
    return !relative.empty() && *relative.begin() != "..";
}

// The innermost folder named "*.kestrova" that `file` lies in.
std::optional<fs::path> packageAround(const fs::path& file) {
    // Stops once only the root is left, so the root itself is never tested. Example:
    // /u/Proj.kestrova/out/a.mp4 tests "out" and then returns /u/Proj.kestrova.
    for (fs::path folder = file.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
        if (folder.extension() == ".kestrova") return folder;
    }
    return std::nullopt;
}

std::string extensionFor(VideoContainer fileType) {
    return fileType == VideoContainer::mov ? "mov" : "mp4";
}

// The folder a file is written into ("." for a bare name).
fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Creates and removes a file in `folder`: what a writer will do there. The
// error (none when it worked).
std::error_code probeNewFile(const fs::path& folder) {
    // A hidden name with a fresh UUID collides with no existing file, and O_EXCL makes the call
    // fail rather than open one.
    const fs::path probe =
        folder / (".kestrova-write-check-" + QUuid::createUuid().toString(QUuid::Id128).toStdString());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // errno is read at once, before close or unlink can change it.
    if (fd < 0) return {errno, std::generic_category()};
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

bool isSpaceError(const std::error_code& error) {
    // EDQUOT (quota exceeded) has no std::errc constant, so it is compared by raw value.
    return error == std::errc::no_space_on_device || error.value() == EDQUOT;
}

// `folder` takes a new file and holds `bytes` free.
void checkFolderTakes(const fs::path& folder, uintmax_t bytes) {
    // The probe runs before the space query, so a full disk reads notEnoughSpace and a refused
    // create reads destinationFolderNotWritable; a failed fs::space call is ignored.
    const std::error_code probe = probeNewFile(folder);
    if (isSpaceError(probe)) throw ExportException(ExportError::notEnoughSpace, folder);
    if (probe) throw ExportException(ExportError::destinationFolderNotWritable, folder);
    std::error_code error;
    const fs::space_info space = fs::space(folder, error);
    if (!error && space.available < bytes) throw ExportException(ExportError::notEnoughSpace, folder);
}

}  // namespace

std::vector<fs::path> exportInputFiles(const fs::path& source, const ExportSettings& settings) {
    std::vector<fs::path> inputs{source, MouseTrackData::sideFileURL(source), KeyboardTrackData::sideFileURL(source)};
    if (settings.secondaryVideoURL) inputs.push_back(*settings.secondaryVideoURL);
    if (settings.backgroundSoundURL) inputs.push_back(*settings.backgroundSoundURL);
    for (const Annotation& annotation : settings.annotations) {
        if (annotation.cameraVideoURL) inputs.push_back(*annotation.cameraVideoURL);
        if (annotation.imagePath) {
            // A relative picture path is taken against the package folder when there is one;
            // otherwise it is kept as written.
            inputs.push_back(settings.packageFolder && annotation.imagePath->is_relative()
                                 ? *settings.packageFolder / *annotation.imagePath
                                 : *annotation.imagePath);
        }
    }
    return inputs;
}

bool isExportInput(const fs::path& file, const std::vector<fs::path>& inputs,
                   const std::optional<fs::path>& packageFolder) {
    for (const fs::path& input : inputs) {
        if (sameFile(file, input)) return true;
    }
    // Package entries count only when they already exist, so a new file named inside the package
    // passes here; checkDestinationIsOutsidePackages handles that case.
    return packageFolder && platform::paths::entryExists(file) && isInside(file, *packageFolder);
}

void checkDestinationIsNotInput(const fs::path& destination, const std::vector<fs::path>& inputs,
                                const std::optional<fs::path>& packageFolder) {
    if (isExportInput(destination, inputs, packageFolder)) throw ExportException(ExportError::destinationIsInput);
}

void checkDestinationIsOutsidePackages(const fs::path& destination, const std::optional<fs::path>& packageFolder) {
    std::error_code error;
    // The name as written is checked first, lexically, then its folder once links are followed.
    // Example: /tmp/link/a.mp4, where link points to /x/P.kestrova, passes the first test and is
    // caught by the second.
    const fs::path written = fs::absolute(destination, error).lexically_normal();
    std::optional<fs::path> package = packageAround(written);
    if (!package) {
        const fs::path folder = fs::weakly_canonical(written.parent_path(), error);
        if (!error) package = packageAround(folder / written.filename());
    }
    if (!package && packageFolder && isInside(destination, *packageFolder)) package = packageFolder;
    if (package) throw ExportException(ExportError::destinationInsidePackage, *package);
}

void checkDestinationPlace(const fs::path& destination, uintmax_t estimatedBytes) {
    std::error_code error;
    if (fs::is_directory(destination, error)) throw ExportException(ExportError::destinationIsAFolder, destination);
    const fs::path folder = folderOf(destination);
    // For a bare name folderOf gives ".", so the working directory is checked.
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found) {
        throw ExportException(ExportError::destinationFolderMissing, folder);
    }
    if (status.type() != fs::file_type::directory) {
        throw ExportException(ExportError::destinationFolderIsNotAFolder, folder);
    }
    // The destination folder is checked before the temporary folder, so a problem with the chosen
    // place is reported first.
    checkFolderTakes(folder, estimatedBytes);
    const fs::path temporary = exportFolder();
    fs::create_directories(temporary, error);
    // Failures name the parent of the export folder, since the export folder itself may not exist.
    if (error && isSpaceError(error)) throw ExportException(ExportError::notEnoughSpace, temporary.parent_path());
    if (error) throw ExportException(ExportError::destinationFolderNotWritable, temporary.parent_path());
    checkFolderTakes(temporary, 2 * estimatedBytes);
}

void writingInto(const fs::path& folder, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        if (platform::reportsFullDisk(error)) throw ExportException(ExportError::notEnoughSpace, folder);
        // Anything that is not a full disk is rethrown as the original exception.
        throw;
    }
}

fs::path exportFolder() {
    return platform::paths::temporaryDirectory() / "KestrovaExports";
}

ExportDestination::ExportDestination(fs::path destination, VideoContainer fileType)
    : ExportDestination(std::move(destination), extensionFor(fileType)) {}

ExportDestination::ExportDestination(fs::path destination, std::string extension)
    : destination_(std::move(destination)), extension_(std::move(extension)) {}

ExportDestination::~ExportDestination() {
    for (const fs::path& file : temporaries_) {
        std::error_code ignored;
        // Errors are ignored: a file already moved by commit() is simply gone.
        fs::remove(file, ignored);
    }
}

fs::path ExportDestination::temporaryRenderURL() {
    const fs::path folder = exportFolder();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Example: destination /Movies/clip.mp4 gives KestrovaExports/clip_render_<UUID>.mp4.
    const fs::path file =
        folder / (destination_.stem().string() + "_render_" + uuid.toStdString() + "." + extension_);
    temporaries_.push_back(file);
    return file;
}

void ExportDestination::commit(const fs::path& finished) {
    std::error_code error;
    fs::rename(finished, destination_, error);
    if (!error) return;
    // Only a cross-device rename falls back to copying; any other failure is thrown.
    if (error != std::errc::cross_device_link) throw fs::filesystem_error("Cannot move the export", finished,
                                                                            destination_, error);
    // Copied beside the destination first, so that the destination only ever
    // holds a complete movie.
    const fs::path partial = destination_.parent_path() /
                             ("." + destination_.filename().string() + ".partial-" +
                              QUuid::createUuid().toString(QUuid::Id128).toStdString());
    try {
        // If the copy or the rename fails, the partial copy is removed and `finished` stays
        // listed, so the destructor still removes it.
        fs::copy_file(finished, partial, fs::copy_options::overwrite_existing);
        fs::rename(partial, destination_);
    } catch (...) {
        fs::remove(partial, error);
        throw;
    }
    // A failure to remove `finished` is ignored; it stays in temporaries_, so the destructor tries
    // again.
    fs::remove(finished, error);
}

}  // namespace kestrova
