#include "export/export_destination.h"

#include "export/export_error.h"
#include "platform/core/paths.h"
#include "rendering/export_settings.h"

#include <QUuid>

#include <system_error>

namespace kestrova {

namespace fs = std::filesystem;

namespace {

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    // A destination that does not exist yet can still name an input through a
    // link in its folder.
    const fs::path canonicalA = fs::weakly_canonical(a, error);
    if (error) return false;
    const fs::path canonicalB = fs::weakly_canonical(b, error);
    return !error && canonicalA == canonicalB;
}

std::string extensionFor(VideoContainer fileType) {
    return fileType == VideoContainer::mov ? "mov" : "mp4";
}

}  // namespace

std::vector<fs::path> exportInputFiles(const fs::path& source, const ExportSettings& settings) {
    std::vector<fs::path> inputs{source};
    if (settings.secondaryVideoURL) inputs.push_back(*settings.secondaryVideoURL);
    if (settings.backgroundSoundURL) inputs.push_back(*settings.backgroundSoundURL);
    for (const Annotation& annotation : settings.annotations) {
        if (annotation.cameraVideoURL) inputs.push_back(*annotation.cameraVideoURL);
    }
    return inputs;
}

void checkDestinationIsNotInput(const fs::path& destination, const std::vector<fs::path>& inputs) {
    for (const fs::path& input : inputs) {
        if (sameFile(destination, input)) throw ExportException(ExportError::destinationIsInput);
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
        fs::remove(file, ignored);
    }
}

fs::path ExportDestination::temporaryRenderURL() {
    const fs::path folder = exportFolder();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const fs::path file =
        folder / (destination_.stem().string() + "_render_" + uuid.toStdString() + "." + extension_);
    temporaries_.push_back(file);
    return file;
}

void ExportDestination::commit(const fs::path& finished) {
    std::error_code error;
    fs::rename(finished, destination_, error);
    if (!error) return;
    if (error != std::errc::cross_device_link) throw fs::filesystem_error("Cannot move the export", finished,
                                                                            destination_, error);
    // Copied beside the destination first, so that the destination only ever
    // holds a complete movie.
    const fs::path partial = destination_.parent_path() /
                             ("." + destination_.filename().string() + ".partial-" +
                              QUuid::createUuid().toString(QUuid::Id128).toStdString());
    try {
        fs::copy_file(finished, partial, fs::copy_options::overwrite_existing);
        fs::rename(partial, destination_);
    } catch (...) {
        fs::remove(partial, error);
        throw;
    }
    fs::remove(finished, error);
}

}  // namespace kestrova
